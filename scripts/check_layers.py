#!/usr/bin/env python3
"""Checks that every #include "folder/..." in src/ runs down the layers or stays in its folder.

The layers, lowest first: platform, text -> domain -> net, settings -> areadb, officefile, sites -> job ->
window, cli -> qt, win32. Each folder may include its own headers and those of the folders it
builds on (the same table the libraries in CMakeLists.txt link by). Prints every include that
runs up or across and exits 1 when there is one.
"""
import pathlib
import re
import sys

BUILDS_ON = {
    "platform": set(),
    "text": {"platform"},
    "domain": {"text"},
    "net": {"text"},
    "settings": {"domain"},
    "areadb": {"text"},
    "officefile": {"settings"},
    "sites": {"officefile", "net"},
    "job": {"sites", "officefile", "areadb", "net", "settings"},
    "window": {"job"},
    "cli": {"job"},
    "qt": {"window"},
    "win32": {"window"},
}


def reachable(folder):
    seen, todo = set(), [folder]
    while todo:
        for below in BUILDS_ON[todo.pop()]:
            if below not in seen:
                seen.add(below)
                todo.append(below)
    return seen | {folder}


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    include = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/')
    bad = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in BUILDS_ON:
            bad.append(f"{path}: folder {folder} has no place in the layers")
            continue
        allowed = reachable(folder)
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = include.match(line)
            if m and m.group(1) not in allowed:
                bad.append(f"{path}:{number}: {folder} may not include {m.group(1)}/")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
