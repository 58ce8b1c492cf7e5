#!/usr/bin/env python3
"""The include checker on small trees made to break one rule each: it must
name the include and the rule, and pass a tree that keeps them all."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import check_includes  # noqa: E402


class CheckIncludesTest(unittest.TestCase):
    def check(self, files):
        """The checker's problems for a project of `files` (path below src/: text)."""
        with tempfile.TemporaryDirectory() as project:
            for path, text in files.items():
                full = os.path.join(project, "src", path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as file:
                    file.write(text)
            return check_includes.check(project)

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(self.check({
            "os/files.h": "#include <string>\n",
            "os/posix/files.cpp": '#include "os/files.h"\n#include "os/posix/kind.h"\n#include <unistd.h>\n',
            "os/win32/files.cpp": '#include "os/files.h"\n#include <windows.h>\n',
            # A half's private helper, using the header whose half uses it.
            "os/posix/kind.h": '#include "os/files.h"\n#include <sys/stat.h>\n',
            "os/directories.h": "",
            "os/posix/directories.cpp": '#include "os/directories.h"\n#include "os/posix/kind.h"\n',
            "base/str.h": '#include "os/files.h"\n#include <cwctype>\n#include <stdio.h>\n',
            "base/str.cpp": '#include "str.h"\n',
            "pack/pack.cpp": '#include "base/str.h"\n#include <zlib.h>\n#include "generated.h"\n',
            "cli/options.cpp": '#include "pack/pack.h"\n#include <getopt.h>\n',
            "ui/dialog.cpp": '#include "cli/options.h"\n#include <commctrl.h>\n',
            "app/main.cpp": '#include "ui/dialog.h"\n#include "framework/app.h"\n',
            "cli/version.rc.in": "#include <windows.h>\n",
        }), [])

    def test_an_include_of_a_later_room_is_named_with_the_rule(self):
        cases = [
            ("base/str.cpp", '#include "pack/pack.h"\n', "pack/pack.h", "base may not include pack"),
            ("os/posix/descriptor.h", '  #  include "base/str.h"\n', "base/str.h", "os may not include base"),
            ("cli/run.cpp", '#include "ui/dialog.h"\n', "ui/dialog.h", "cli may not include ui"),
            ("ui/dialog.rc", '#include "app/version.h"\n', "app/version.h", "ui may not include app"),
        ]
        for path, text, target, rule in cases:
            with self.subTest(path=path):
                problems = self.check({path: text, target: ""})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(f'src/{path}:1: includes "{target}"', problems[0])
                self.assertIn(rule, problems[0])

    def test_a_platform_header_outside_the_seam_is_named(self):
        cases = [
            ("base/str.cpp", "windows.h"),
            ("pack/pack.h", "unistd.h"),
            ("bitmap/reader.cpp", "sys/stat.h"),
            ("sheet/font.cpp", "getopt.h"),  # the command line's alone
            ("app/main.cpp", "malloc.h"),
        ]
        for path, header in cases:
            with self.subTest(header=header):
                problems = self.check({path: f"#include <{header}>\n"})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(f"src/{path}:1: includes <{header}>: a platform header", problems[0])

    def test_a_circle_between_units_is_named_with_its_includes(self):
        problems = self.check({
            "bitmap/layout.h": "",
            "bitmap/layout.cpp": '#include "layout.h"\n#include "bitmap/reader.h"\n',
            "bitmap/reader.h": "",
            "bitmap/reader.cpp": '#include "reader.h"\n\n#include "bitmap/layout.h"\n',
        })
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("a circle of includes between bitmap/layout, bitmap/reader", problems[0])
        self.assertIn('src/bitmap/layout.cpp:2 includes "bitmap/reader.h"', problems[0])
        self.assertIn('src/bitmap/reader.cpp:3 includes "bitmap/layout.h"', problems[0])

    def test_a_halfs_file_without_a_header_of_its_name_is_named(self):
        problems = self.check({
            "os/text.h": "",
            "os/posix/text.cpp": '#include "os/text.h"\n',
            "os/posix/utf8.cpp": '#include "os/text.h"\n',
            "os/win32/text.cpp": '#include "os/text.h"\n',
        })
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("src/os/posix/utf8.cpp: has no header src/os/utf8.h", problems[0])

    def test_the_seams_halves_are_one_unit_with_their_header(self):
        problems = self.check({
            "os/files.h": '#include "os/stream.h"\n',
            "os/stream.h": "",
            "os/posix/stream.cpp": '#include "os/files.h"\n',
        })
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("a circle of includes between os/files, os/stream", problems[0])


if __name__ == "__main__":
    unittest.main()
