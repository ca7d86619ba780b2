#!/usr/bin/env bash
# The PDF listing: `zundrel PROG /P` with ZUNDREL_PRINTER naming a .pdf
# file, checked with poppler's tools against the printer stream of the same
# run written to a plain file (tests/e2e/pdf_text_check.py), for a table of
# programs: plain text with SUBs, one full of box-drawing and other code page
# 437 characters, one long enough for several body pages with lines longer
# than the paper. Then: the same bytes twice with SOURCE_DATE_EPOCH, the
# system's paper, an old file replaced rather than appended to, and a
# missing or damaged font ending as a device fault that keeps the files.
set -u
binary=$1
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIP: $*"; exit 77; }
for tool in pdfinfo pdffonts pdftotext python3; do
  command -v "$tool" >/dev/null || skip "$tool is missing; scripts/install-deps.sh installs it"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
export SOURCE_DATE_EPOCH=1797984000 PAPERSIZE=letter

# The programs, written as bytes.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def save(name, lines):
    open(f"{work}/{name}.BAS", "wb").write(b"\r\n".join(lines) + b"\r\n")
save("PLAIN", [b"' a plain program", b"DECLARE SUB Show (n%)", b"FOR i = 1 TO 3",
               b"IF i = 2 THEN", b"PRINT i   ' the middle one", b"END IF", b"NEXT i",
               b"SUB Show (n%)", b"PRINT n%", b"END SUB", b"FUNCTION Twice% (n%)",
               b"Twice% = 2 * n%", b"END FUNCTION"])
boxes = [b"' boxes, blocks and the PC's symbols"]
boxes.append(b'PRINT "\xc9' + b"\xcd" * 30 + b'\xbb"')
boxes.append(b'PRINT "\xba  Menu' + b" " * 24 + b'\xba"')
boxes.append(b'PRINT "\xcc' + b"\xcd" * 14 + b"\xcb" + b"\xcd" * 15 + b'\xb9"')
boxes.append(b'PRINT "\xc8' + b"\xcd" * 14 + b"\xca" + b"\xcd" * 15 + b'\xbc"')
boxes.append(b'PRINT "\xda\xc4\xc2\xc4\xbf \xc3\xc4\xc5\xc4\xb4 \xc0\xc4\xc1\xc4\xd9 \xd5\xcd\xd1\xcd\xb8 \xd6\xc4\xd2\xc4\xb7"')
boxes.append(b'PRINT "\xb0\xb0\xb1\xb1\xb2\xb2\xdb\xdb\xdc\xdc\xdd\xdd\xde\xde\xdf\xdf\xfe"')
# The symbols below 32, less the controls the file and the printer act on
# (tab, line feed, form feed, carriage return, end of file).
low = bytes(c for c in range(1, 32) if c not in (9, 10, 12, 13, 26))
boxes.append(b'PRINT "' + low + b'\x7f"')
high = bytes(range(128, 255))
for i in range(0, len(high), 48):
    boxes.append(b'PRINT "' + high[i:i + 48] + b'"')
save("BOXES", boxes)
long = [b"' a long program"]
for i in range(150):
    long.append(b"IF x = %d THEN" % i)
    long.append(b"PRINT \"" + b"%03d " % i * (20 if i % 37 == 0 else 3) + b"\"")
    long.append(b"END IF")
save("LONG", long)
PY

for prog in PLAIN BOXES LONG; do
  mkdir -p "$work/$prog/ref" "$work/$prog/pdf"
  cp "$work/$prog.BAS" "$work/$prog/ref/$prog.BAS"
  cp "$work/$prog.BAS" "$work/$prog/pdf/$prog.BAS"
  (cd "$work/$prog/ref" && ZUNDREL_PRINTER=$work/$prog/stream.prn "$binary" "$prog" /P </dev/null >/dev/null) ||
    { fail "$prog: the run to a plain file failed"; continue; }
  # Any case of the extension.
  (cd "$work/$prog/pdf" && ZUNDREL_PRINTER=$work/$prog/Listing.Pdf "$binary" "$prog" /P </dev/null >/dev/null) ||
    { fail "$prog: the run to a PDF failed"; continue; }
  python3 "$here/pdf_text_check.py" "$work/$prog/stream.prn" "$work/$prog/Listing.Pdf" 612 792 ||
    fail "$prog: the PDF is not the stream"
  cmp -s "$work/$prog/ref/$prog.BAS" "$work/$prog/pdf/$prog.BAS" ||
    fail "$prog: the formatted files differ"
done
[[ $(python3 -c 'import sys; print(open(sys.argv[1],"rb").read().count(b"\xc9"))' "$work/BOXES/stream.prn") -ge 1 ]] ||
  fail "the box-drawing program's stream has no box characters"

# The same bytes again, into a file that is there: replaced, not appended to.
cd "$work/PLAIN/pdf" || exit 1
cp "$work/PLAIN/Listing.Pdf" "$work/first.pdf"
cp "$work/PLAIN/ref/PLAIN.BAS" PLAIN.BAS
printf 'an old file\n' >"$work/PLAIN/Listing.Pdf"
ZUNDREL_PRINTER=$work/PLAIN/Listing.Pdf "$binary" PLAIN /P </dev/null >/dev/null || fail "the second run failed"
cmp -s "$work/first.pdf" "$work/PLAIN/Listing.Pdf" ||
  fail "the same run with SOURCE_DATE_EPOCH gave other bytes, or the old file was appended to"
leftovers=$(find "$work/PLAIN" -maxdepth 1 -name '.*' ! -name . | wc -l)
[[ $leftovers -eq 0 ]] || fail "a temporary file was left beside the PDF"

# The system's paper (libpaper's setting).
PAPERSIZE=a4 ZUNDREL_PRINTER=$work/a4.pdf "$binary" PLAIN /P </dev/null >/dev/null || fail "the A4 run failed"
python3 "$here/pdf_text_check.py" "$work/PLAIN/stream.prn" "$work/a4.pdf" 595.28 841.89 ||
  fail "the A4 PDF is not the stream on A4 paper"

# No font: a device fault, the formatted file and its backup in place,
# PLAIN.TOC kept, no PDF, and the package named.
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fc-cache</cachedir></fontconfig>\n' "$work" >"$work/fonts.conf"
cp "$work/PLAIN/ref/PLAIN.BAS" PLAIN.BAS
rm -f PLAIN.BAK
FONTCONFIG_FILE=$work/fonts.conf ZUNDREL_PRINTER=$work/none.pdf "$binary" PLAIN /P </dev/null >"$work/out" 2>"$work/err"
status=$?
[[ $status -eq 1 ]] || fail "without the font the status is $status, not 1"
grep -q "Device fault in line 0 of module ZUNDREL  at address 0000:0009" "$work/out" ||
  fail "without the font there is no device-fault report: $(cat "$work/out")"
grep -q "fonts-dejavu-core" "$work/err" || fail "without the font the package is not named: $(cat "$work/err")"
[[ -e PLAIN.BAS && -e PLAIN.BAK && -e PLAIN.TOC ]] || fail "without the font the files are not all kept: $(ls)"
[[ -e $work/none.pdf ]] && fail "without the font a PDF was written"

# A damaged font: fontconfig's cache still lists the file, which is now
# empty. The same device fault and kept files, and the message names the
# font's file and the package rather than a failure of cairo's.
mkdir "$work/fonts"
cp "$(fc-match -f '%{file}' 'DejaVu Sans Mono:style=Book')" "$work/fonts/DejaVuSansMono.ttf"
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s/fonts</dir><cachedir>%s/fc-cache-damaged</cachedir></fontconfig>\n' \
  "$work" "$work" >"$work/damaged.conf"
# The folder's time well before the cache's, so that fontconfig trusts the
# cache rather than look at the folder again; the cache made without
# SOURCE_DATE_EPOCH, which fontconfig would take for its time.
touch -d '1 hour ago' "$work/fonts"
env -u SOURCE_DATE_EPOCH FONTCONFIG_FILE="$work/damaged.conf" fc-cache "$work/fonts"
: >"$work/fonts/DejaVuSansMono.ttf"
cp "$work/PLAIN/ref/PLAIN.BAS" PLAIN.BAS
rm -f PLAIN.BAK
FONTCONFIG_FILE=$work/damaged.conf ZUNDREL_PRINTER=$work/damaged.pdf "$binary" PLAIN /P </dev/null >"$work/out" 2>"$work/err"
status=$?
[[ $status -eq 1 ]] || fail "with a damaged font the status is $status, not 1"
grep -qF "the font DejaVu Sans Mono ($work/fonts/DejaVuSansMono.ttf) cannot be read: it is damaged or empty; reinstall the package fonts-dejavu-core" "$work/err" ||
  fail "a damaged font is not named with its package: $(cat "$work/err")"
[[ -e PLAIN.BAS && -e PLAIN.BAK && -e PLAIN.TOC ]] || fail "with a damaged font the files are not all kept: $(ls)"
[[ -e $work/damaged.pdf ]] && fail "with a damaged font a PDF was written"

[[ $failed -eq 0 ]] && echo "PASS: the PDF listings are their printer streams"
exit $failed
