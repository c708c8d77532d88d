"""Fails when a file of a core library includes a header of a folder that its
library does not link.

Arguments: the source root, then one "folder:allowed,folders" per library, as
tz_library records them (cmake/TzLibrary.cmake)."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)


def main():
    root, layers = sys.argv[1], sys.argv[2:]
    libraries = {}
    for layer in layers:
        folder, allowed = layer.split(":", 1)
        libraries[folder] = set(allowed.split(","))
    bad = 0
    for folder, allowed in sorted(libraries.items()):
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                text = open(path, encoding="utf-8", errors="replace").read()
                for included in INCLUDE.findall(text):
                    if included in libraries and included not in allowed:
                        print(f"{os.path.relpath(path, root)} includes {included}/, "
                              f"which its library does not link")
                        bad += 1
    print(f"{len(libraries)} libraries checked, {bad} include(s) running back up")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
