#!/usr/bin/env python3
"""Checks a PDF listing against the printer stream it was made from.

    pdf_text_check.py STREAM PDF [WIDTH HEIGHT]

STREAM is the printer stream of the same listing (code page 437, CR LF,
form feeds), PDF the rendered listing (anything before "%PDF-", such as a
print job's PJL header, is skipped). Checked with poppler's tools:
- the page count is the stream's: pages are the stream split at form feeds,
  less the empty piece before the first form feed and a last piece with
  nothing printed on it;
- the page size is WIDTH x HEIGHT points (when given);
- every font is embedded, as a subset, with a Unicode map;
- each page's text, from pdftotext -layout -fixed PITCH, equals the stream's
  page line for line and column for column, with code page 437 mapped to
  Unicode. PITCH is measured from the PDF (the widest word's width over its
  length); the margin's columns from the page's left-most word against the
  stream's. pdftotext leaves out blank lines, so lines with text are
  compared in order.
Prints what differs and exits 1 on a difference.
"""
import os
import re
import subprocess
import sys
import tempfile

# Code page 437's glyphs for the codes below 32 and 127: the PC's symbols.
LOW = ("\u0020\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
       "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")


def cp437(code):
    if code < 32:
        return LOW[code]
    if code == 127:
        return "\u2302"
    if code == 255:  # no-break space: a blank cell
        return " "
    return bytes([code]).decode("cp437")


def stream_pages(stream):
    pieces = stream.split(b"\f")
    if pieces and pieces[0] == b"":
        pieces = pieces[1:]
    if pieces and not pieces[-1].replace(b"\r", b"").replace(b"\n", b"").strip(b" "):
        pieces = pieces[:-1]
    pages = []
    for piece in pieces:
        lines = []
        for raw in piece.split(b"\r\n"):
            assert b"\r" not in raw and b"\n" not in raw, "a bare CR or LF in the stream"
            text = "".join(cp437(c) for c in raw).rstrip(" ")
            if text:
                lines.append(text)
        pages.append(lines)
    return pages


def run(*argv):
    return subprocess.run(argv, check=True, capture_output=True).stdout.decode("utf-8")


def main():
    stream = open(sys.argv[1], "rb").read()
    data = open(sys.argv[2], "rb").read()
    start = data.find(b"%PDF-")
    if start < 0:
        sys.exit("FAIL: no PDF in " + sys.argv[2])
    with tempfile.NamedTemporaryFile(suffix=".pdf") as pdf_file:
        pdf_file.write(data[start:])
        pdf_file.flush()
        pdf = pdf_file.name
        failures = []
        want = stream_pages(stream)
        info = run("pdfinfo", pdf)
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        if pages != len(want):
            failures.append(f"{pages} pages, the stream has {len(want)}")
        if len(sys.argv) > 4:
            size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
            got = (float(size.group(1)), float(size.group(2)))
            if abs(got[0] - float(sys.argv[3])) > 0.5 or abs(got[1] - float(sys.argv[4])) > 0.5:
                failures.append(f"page size {got}, want {sys.argv[3]} x {sys.argv[4]}")
        fonts = run("pdffonts", pdf).splitlines()[2:]
        if not fonts:
            failures.append("no fonts")
        for font in fonts:
            words = font.split()
            # name type... encoding emb sub uni object generation
            if words[-5:-2] != ["yes", "yes", "yes"]:
                failures.append("font not embedded as a subset with a Unicode map: " + font)
        for number, lines in enumerate(want[:pages], start=1):
            bbox = run("pdftotext", "-bbox", "-f", str(number), "-l", str(number), pdf, "-")
            words = re.findall(r'xMin="([\d.]+)"[^>]*xMax="([\d.]+)"[^>]*>([^<]*)</word>', bbox)
            if not words:
                failures.append(f"page {number}: no text")
                continue
            widest = max(words, key=lambda w: len(w[2]))
            pitch = (float(widest[1]) - float(widest[0])) / len(widest[2])
            text = run("pdftotext", "-layout", "-fixed", f"{pitch:.6f}", "-f", str(number),
                       "-l", str(number), pdf, "-")
            got = [line.rstrip(" ") for line in text.rstrip("\f").split("\n") if line.strip(" ")]
            # The margin: as many columns as the leftmost line has more blanks than the stream's.
            margin = (min(len(g) - len(g.lstrip(" ")) for g in got) -
                      min(len(w) - len(w.lstrip(" ")) for w in lines)) if got and lines else 0
            got = [g[margin:] for g in got]
            if got != lines:
                failures.append(f"page {number} differs (pitch {pitch:.4f}, margin {margin}):")
                for i in range(max(len(got), len(lines))):
                    g = got[i] if i < len(got) else "<none>"
                    w = lines[i] if i < len(lines) else "<none>"
                    if g != w:
                        failures.append(f"  line {i + 1}: got  {g!r}")
                        failures.append(f"  line {i + 1}: want {w!r}")
        if failures:
            print("FAIL: " + sys.argv[2])
            print("\n".join(failures[:40]))
            sys.exit(1)
        print(f"ok: {sys.argv[2]}: {pages} pages equal to the stream")


if __name__ == "__main__":
    main()
