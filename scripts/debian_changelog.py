#!/usr/bin/env python3
"""Writes the Debian changelog of the package from CHANGELOG.md.

Each release heading "## VERSION - YYYY-MM-DD" becomes an entry
"zundrel (VERSION) unstable; urgency=medium" with the release's items as
"  * " items (the Markdown backticks dropped, the text wrapped at 78
columns) and a trailer line dated noon UTC of the release's day.
  scripts/debian_changelog.py CHANGELOG.md OUTPUT [VERSION]
With VERSION, the newest release must be that version.
"""
import datetime
import re
import sys
import textwrap

MAINTAINER = "the ZUNDREL authors <zundrel@users.noreply.invalid>"


def releases(text):
    """[(version, date, [item text])] in the file's order."""
    found = []
    for line in text.splitlines():
        heading = re.match(r"^## (\S+) - (\d{4}-\d{2}-\d{2})\s*$", line)
        if heading:
            found.append((heading.group(1), heading.group(2), []))
        elif not found or not line.strip():
            continue
        elif line.startswith("- "):
            found[-1][2].append(line[2:].strip())
        elif line.startswith("  ") and found[-1][2]:
            found[-1][2][-1] += " " + line.strip()
        else:
            raise SystemExit(f"CHANGELOG.md: a line outside a release's items: {line!r}")
    return found


def entry(version, date, items):
    day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(hour=12)
    lines = [f"zundrel ({version}) unstable; urgency=medium", ""]
    for item in items:
        lines += textwrap.wrap(item.replace("`", ""), width=78, initial_indent="  * ",
                               subsequent_indent="    ", break_on_hyphens=False)
    stamp = day.strftime("%a, %d %b %Y %H:%M:%S +0000")
    lines += ["", f" -- {MAINTAINER}  {stamp}"]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit("usage: debian_changelog.py CHANGELOG.md OUTPUT [VERSION]")
    with open(sys.argv[1], encoding="utf-8") as f:
        found = releases(f.read())
    if not found:
        raise SystemExit("CHANGELOG.md: no release heading '## VERSION - YYYY-MM-DD'")
    if len(sys.argv) == 4 and found[0][0] != sys.argv[3]:
        raise SystemExit(f"CHANGELOG.md: the newest release is {found[0][0]}, not version {sys.argv[3]}")
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(entry(*release) for release in found))


if __name__ == "__main__":
    main()
