#!/usr/bin/env python3
"""scripts/wine-unstarted-tests.py RESULTS.xml: from CTest's JUnit results,
the tests that failed without ever starting under Wine, one name a line,
and nothing else. Their signature: the process ended having printed
nothing at all, not even GoogleTest's first line ("Running main() from"),
which every test program of ours prints before anything can fail. A test
that printed that line ran, and its failure is its own: it is not listed.
Status 1 when the results cannot be read."""
import sys
import xml.etree.ElementTree as ElementTree

FIRST_LINE = "Running main() from"


def unstarted(path):
    names = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        if case.get("status") != "fail":
            continue
        output = "".join(out.text or "" for out in case.iter("system-out"))
        if FIRST_LINE not in output:
            names.append(case.get("name"))
    return names


def main():
    try:
        names = unstarted(sys.argv[1])
    except (OSError, ElementTree.ParseError, IndexError) as error:
        print(f"wine-unstarted-tests: {error}", file=sys.stderr)
        return 1
    for name in names:
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
