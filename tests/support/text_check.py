#!/usr/bin/env python3
"""Checks of a program's output that the shell tools cannot make: the exit
status says whether the file passes.

  text_check.py no-controls <file>      no control character but tab and newline
  text_check.py utf8-without-c1 <file>  not empty, UTF-8, and no C1 control
  text_check.py matches <regex> <file>  the UTF-8 text matches the regex
  text_check.py holds-utf16 <file> <text>
      the file's bytes hold the text in UTF-16LE (a version resource's)
  text_check.py console <file>
      prints a console's capture without its control sequences; Wine moves
      the cursor over blanks instead of writing them, and such a move
      becomes the blanks
"""
import re
import sys


def main(check, *arguments):
    if check == "no-controls":
        return bool(re.search("[\x00-\x09\x0b-\x1f\x7f]", open(arguments[0]).read()))
    if check == "utf8-without-c1":
        text = open(arguments[0], "rb").read().decode("utf-8")
        return not text or bool(re.search("[\x80-\x9f]", text))
    if check == "matches":
        return not re.search(arguments[0], open(arguments[1], encoding="utf-8").read())
    if check == "holds-utf16":
        return arguments[1].encode("utf-16-le") not in open(arguments[0], "rb").read()
    if check == "console":
        text = open(arguments[0], encoding="utf-8", errors="replace").read()
        text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
        sys.stdout.write(re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text).replace("\r", ""))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]) if len(sys.argv) > 1 else main(""))
