#!/usr/bin/env bash
# Builds the project and runs the whole test suite.
#   scripts/test.sh              release build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-sanitize/
#   scripts/test.sh --threads    ThreadSanitizer build in build-threads/ (the
#                                pass reads, classifies and writes on threads)
#   scripts/test.sh --windows    zundrel.exe cross-built with MinGW-w64 in
#                                build-windows/, its tests run under Wine
# A test that cannot run here (no tmux, no CUPS, no corpus, ...) is skipped,
# and the summary says which and why. With ZUNDREL_NO_SKIPS=1 (as in CI) a
# skipped test fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=(-DCMAKE_BUILD_TYPE=Release -DZUNDREL_TESTS=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  build=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNDREL_SANITIZE=ON -DZUNDREL_TESTS=ON)
elif [[ "${1:-}" == "--threads" ]]; then
  build=build-threads
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNDREL_THREAD_SANITIZE=ON -DZUNDREL_TESTS=ON)
elif [[ "${1:-}" == "--windows" ]]; then
  exec scripts/test-windows.sh
fi

scripts/install-deps.sh

cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
results=$PWD/ctest-results.xml
rm -f "$results"
status=0
ctest -j "$(nproc)" --output-on-failure --timeout 600 --output-junit "$results" || status=$?

# Each test that did not run, with the reason it printed: the line after
# GoogleTest's "Skipped", or a script's "SKIP: ..." line.
skipped=$(awk '
  function unescape(t) {
    gsub(/&quot;/, "\"", t); gsub(/&apos;/, "\047", t); gsub(/&lt;/, "<", t)
    gsub(/&gt;/, ">", t); gsub(/&amp;/, "\\&", t); return t
  }
  /<testcase / {
    match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7)
    notrun = $0 ~ /status="notrun"/; reason = ""; message = ""; next_is_reason = 0; next
  }
  !notrun { next }
  { sub(/^.*<system-out>/, "") }
  next_is_reason { if (reason == "") reason = $0; next_is_reason = 0 }
  /: Skipped$/ { next_is_reason = 1 }
  /^SKIP: / && reason == "" { reason = substr($0, 7) }
  /<skipped message="/ { match($0, /message="[^"]*"/); message = substr($0, RSTART + 9, RLENGTH - 10) }
  /<\/testcase>/ { print "  " name ": " unescape(reason != "" ? reason : message); notrun = 0 }
' "$results" 2>/dev/null) || true
if [[ ! -f $results ]]; then
  echo "ctest wrote no results to $results" >&2
  status=1
elif [[ -n $skipped ]]; then
  echo "Skipped, with the reason:"
  echo "$skipped"
  if [[ ${ZUNDREL_NO_SKIPS:-} == 1 ]]; then
    echo "ZUNDREL_NO_SKIPS=1: a skipped test is a failure" >&2
    status=1
  fi
fi
exit $status
