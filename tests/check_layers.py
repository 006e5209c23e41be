#!/usr/bin/python3
"""Fails when a folder of src/ includes a folder above it: the layers point one way only.

This is where the layers' order is stated, bottom first; the build, the README and the design
point here. The preview screens end on the console's frame, so preview stands on console; the
live view's hook, which shows compiled sizes, is wiring and lives in app. levelconv stands on
platform alone (it shares only the record layouts of document/records.h), cli on preview.
"""
import pathlib, re, sys

order = ["platform", "document", "compiler", "console", "preview", "editors", "app"]
allowed = {name: set(order[: i + 1]) for i, name in enumerate(order)}
allowed["levelconv"] = {"levelconv", "platform", "document/records.h"}
allowed["cli"] = allowed["preview"] | {"cli"}

src = pathlib.Path(sys.argv[1])
wrong = []
for path in sorted(src.glob("*/*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    folder = path.parent.name
    for number, line in enumerate(path.read_text().splitlines(), 1):
        m = re.match(r'#include "([a-z_]+)/([^"]+)"', line)
        if m and m.group(1) not in allowed[folder] and f"{m.group(1)}/{m.group(2)}" not in allowed[folder]:
            wrong.append(f"{path.relative_to(src)}:{number}: {folder}/ includes {m.group(1)}/{m.group(2)}")
print("\n".join(wrong) if wrong else "every include points down the layers")
sys.exit(1 if wrong else 0)
