#!/usr/bin/env python3
"""Checks the includes of src/ against the rooms of DESIGN.md:

- a room includes only itself and the rooms before it in ROOMS;
- only the seam (SEAM) includes a platform header: outside it a file takes
  the C and C++ standard headers and the portable libraries named in
  PORTABLE_HEADERS alone (src/cli also <getopt.h>, which both builds have);
- each source of the seam's POSIX or Win32 half belongs to a header of
  src/os of its name, or to a private header of its half;
- no circle: no unit (a header with its sources, for src/os the POSIX and
  Win32 files too) reaches itself again through the units it includes; a
  half's private files (src/os/posix/descriptor.h) are its implementation
  and are not counted as using the headers they include.

Each broken rule is printed as the include that breaks it and the rule, and
the exit status is 1; with every include in its place, 0.

Usage: check_includes.py [project directory]   (the default: this one's parent)
"""
import os
import re
import sys

# Bottom up: each room may include the rooms listed before it.
ROOMS = ["os", "base", "bitmap", "pack", "sheet", "cli", "framework", "ui", "app"]
SEAM = {"os", "framework", "ui"}

# The C++17 standard library, the C standard headers in both their forms.
STANDARD_HEADERS = set("""
    algorithm any array atomic bitset charconv chrono codecvt complex
    condition_variable deque exception execution filesystem forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream
    istream iterator limits list locale map memory memory_resource mutex new
    numeric optional ostream queue random ratio regex scoped_allocator
    set shared_mutex sstream stack stdexcept streambuf string string_view
    system_error thread tuple type_traits typeindex typeinfo unordered_map
    unordered_set utility valarray variant vector
    """.split())
C_HEADERS = """assert ctype errno fenv float inttypes limits locale math setjmp
    signal stdarg stddef stdint stdio stdlib string time uchar wchar wctype""".split()
STANDARD_HEADERS |= {"c" + name for name in C_HEADERS} | {name + ".h" for name in C_HEADERS}
# Libraries that both builds have, from Debian's packages.
PORTABLE_HEADERS = {"zlib.h", "png.h", "libdeflate.h"}
ROOM_HEADERS = {"cli": {"getopt.h"}}

SOURCE_ENDINGS = (".h", ".cpp", ".c")
# Resource scripts are the Windows build's by nature: their rooms are
# checked, their platform headers are not.
RESOURCE_ENDINGS = (".rc", ".rc.in")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def room_of(relative):
    """The room of a path below src/, or None outside the rooms."""
    room = relative.split("/", 1)[0]
    return room if room in ROOMS else None


def unit_of(src, relative):
    """What a file belongs to: its name without the ending, the POSIX and
    Win32 halves of a header of src/os taken as one with it."""
    for ending in RESOURCE_ENDINGS + SOURCE_ENDINGS:
        if relative.endswith(ending):
            relative = relative[: -len(ending)]
            break
    half = re.match(r"^os/(posix|win32)/(.*)$", relative)
    if half and os.path.isfile(os.path.join(src, "os", half.group(2) + ".h")):
        return "os/" + half.group(2)
    return relative


def is_private_to_a_half(unit):
    """A file of the POSIX or Win32 half that no header of src/os pairs with:
    part of that half's implementation, which may use the seam's headers."""
    return re.match(r"^os/(posix|win32)/", unit) is not None


def read_includes(src):
    """(file, line number, quoted?, name) of every include below src/."""
    found = []
    for directory, subdirectories, files in os.walk(src):
        subdirectories.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS + RESOURCE_ENDINGS):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match:
                        found.append((relative, number, match.group(1) == '"', match.group(2)))
    return found


def resolve(src, relative, name):
    """The path below src/ that a quoted include names: beside the includer
    first, as the compiler looks, then from src/. None when neither exists
    (a file the build generates)."""
    beside = os.path.normpath(os.path.join(os.path.dirname(relative), name)).replace(os.sep, "/")
    for candidate in (beside, os.path.normpath(name).replace(os.sep, "/")):
        if os.path.isfile(os.path.join(src, candidate)):
            return candidate
    return None


def check_room(relative, number, name, target):
    room, target_room = room_of(relative), room_of(target)
    if room is None or target_room is None or room == target_room:
        return None
    if ROOMS.index(target_room) > ROOMS.index(room):
        return (f'src/{relative}:{number}: includes "{name}": {room} may not include {target_room}, '
                f"a room after it (rooms bottom up: {', '.join(ROOMS)})")
    return None


def check_system_header(relative, number, name):
    room = room_of(relative)
    if room in SEAM or relative.endswith(RESOURCE_ENDINGS):
        return None
    if name in STANDARD_HEADERS or name in PORTABLE_HEADERS or name in ROOM_HEADERS.get(room, ()):
        return None
    return (f"src/{relative}:{number}: includes <{name}>: a platform header, which only "
            f"{', '.join('src/' + seam for seam in sorted(SEAM))} may include "
            f"(a portable library's header belongs in PORTABLE_HEADERS of {os.path.basename(__file__)})")


def check_halves(src):
    """A source file of a half of the seam with no header of its name."""
    problems = []
    for half in ("posix", "win32"):
        directory = os.path.join(src, "os", half)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            stem, ending = os.path.splitext(name)
            if ending != ".cpp":
                continue
            if not any(os.path.isfile(path) for path in (os.path.join(src, "os", stem + ".h"),
                                                         os.path.join(directory, stem + ".h"))):
                problems.append(f"src/os/{half}/{name}: has no header src/os/{stem}.h (nor src/os/{half}/{stem}.h): "
                                f"each half's file goes with the header of its concept")
    return problems


def find_circles(edges):
    """The strongly connected groups of more than one unit (or a unit that
    includes itself), each as its units in order (Tarjan's algorithm)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for target in sorted(edges.get(unit, {})):
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == unit:
                    break
            if len(group) > 1 or unit in edges.get(unit, {}):
                groups.append(sorted(group))

    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    return groups


def describe_circle(group, edges):
    members = set(group)
    lines = [f"a circle of includes between {', '.join(group)}:"]
    for unit in group:
        for target, where in sorted(edges.get(unit, {}).items()):
            if target in members:
                lines.append(f"    {where} ({unit} -> {target})")
    return "\n".join(lines)


def check(project):
    src = os.path.join(project, "src")
    problems = []
    edges = {}  # unit -> {included unit: "file:line includes name"}
    for relative, number, quoted, name in read_includes(src):
        if not quoted:
            problem = check_system_header(relative, number, name)
            if problem:
                problems.append(problem)
            continue
        target = resolve(src, relative, name)
        if target is None:
            continue
        problem = check_room(relative, number, name, target)
        if problem:
            problems.append(problem)
        unit, target_unit = unit_of(src, relative), unit_of(src, target)
        if unit != target_unit and not is_private_to_a_half(unit):
            edges.setdefault(unit, {}).setdefault(
                target_unit, f'src/{relative}:{number} includes "{name}"')
    problems += check_halves(src)
    problems += [describe_circle(group, edges) for group in find_circles(edges)]
    return problems


def main(arguments):
    project = arguments[1] if len(arguments) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(os.path.abspath(project))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} against the rooms of DESIGN.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
