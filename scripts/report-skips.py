#!/usr/bin/env python3
"""Lists every test that was skipped, and why, from the JUnit reports that
ctest writes (--output-junit) and the XML reports of GoogleTest programs
(--gtest_output=xml). A case that a batched program skipped inside a test
that passed is listed too.

Usage: report-skips.py <report.xml>...
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# GoogleTest prints "<file>:<line>: Skipped", the message, then the verdict.
GTEST_SKIP = re.compile(r"^[^\n]*: Skipped\n(.*?)\n*\[  SKIPPED \] ([^ ,\n]+)", re.S | re.M)


def reasons_in(output):
    """(case, reason) for each case that GoogleTest skipped in `output`."""
    return [(case, " ".join(message.split())) for message, case in GTEST_SKIP.findall(output)]


def skips(path):
    found = []
    for test in ElementTree.parse(path).iter("testcase"):
        output = test.findtext("system-out") or ""
        name = test.get("name")
        if test.get("classname") not in (None, name):
            name = f"{test.get('classname')}.{name}"
        skipped = test.find("skipped")
        if skipped is not None:
            told = [line[len("SKIP: "):] for line in output.splitlines() if line.startswith("SKIP: ")]
            told += [reason for _, reason in reasons_in(output)]
            found.append((name, "; ".join(told) or skipped.get("message") or "no reason given"))
        else:
            found += [(f"{name}: {case}", reason) for case, reason in reasons_in(output)]
    return found


def main(paths):
    listed = [(path, name, reason) for path in paths for name, reason in skips(path)]
    if not listed:
        print("No test was skipped.")
        return
    print(f"Skipped ({len(listed)}):")
    for path, name, reason in listed:
        print(f"  {name}: {reason}  ({os.path.basename(path)[:-len('.xml')]})")


if __name__ == "__main__":
    main(sys.argv[1:])
