#!/usr/bin/env bash
# scripts/skipped-tests.sh RESULTS.xml: lists each test that did not run, with
# the reason it printed, from CTest's JUnit results; with ZUNDREL_NO_SKIPS=1
# (as in CI) a skipped test fails (status 1), as do missing results.
set -euo pipefail
results=$1
status=0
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
