#!/usr/bin/env python3
"""scripts/check-windows-zip.py ZIP: the Windows zip as a Windows user gets
it. One top folder named as the zip (zundrel-VERSION-windows-x86_64/)
holding exactly zundrel.exe, LICENSE, CHANGELOG.md and README-windows.txt; the README in
CR LF on every line, its version filled in, naming its folder and no file
that is not in it. Exit status 1, saying why, where it is not so."""
import os
import re
import sys
import zipfile


def problems_of(path):
    problems = []
    folder = os.path.basename(path)[: -len(".zip")] + "/"
    if not re.fullmatch(r"zundrel-[0-9][0-9.]*[0-9]-windows-x86_64/", folder):
        problems.append("the zip's name is not zundrel-VERSION-windows-x86_64.zip")
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        wanted = [folder, folder + "zundrel.exe", folder + "LICENSE", folder + "README-windows.txt",
                  folder + "CHANGELOG.md"]
        if sorted(names) != sorted(wanted):
            return problems + ["the zip holds %s, not %s" % (names, wanted)]
        readme = archive.read(folder + "README-windows.txt")
        lines = readme.split(b"\n")
        if lines[-1] != b"":
            problems.append("README-windows.txt does not end with a line end")
        bare = [n for n, line in enumerate(lines[:-1], 1) if not line.endswith(b"\r")]
        if bare:
            problems.append("README-windows.txt has lines without CR LF: %s" % bare[:5])
        text = readme.decode("utf-8")
        if "VERSION" in text:
            problems.append("README-windows.txt still says VERSION")
        if folder.rstrip("/") not in text:
            problems.append("README-windows.txt does not name its folder " + folder)
        for other in ("README.md", "docs/", "](", "zundrel.1"):
            if other in text:
                problems.append("README-windows.txt points at %r, which the zip does not hold" % other)
        if not archive.read(folder + "zundrel.exe").startswith(b"MZ"):
            problems.append("zundrel.exe is no Windows program")
    return problems


if __name__ == "__main__":
    found = problems_of(sys.argv[1])
    for problem in found:
        print("check-windows-zip: " + problem, file=sys.stderr)
    sys.exit(1 if found else 0)
