#!/usr/bin/env bash
# Start-up time of zundrel.exe under Wine, run on demand (not a test):
#   scripts/windows-startup.sh [build-windows/zundrel.exe] [rounds]
# In a private prefix, with Wine's server and desktop already running, it
# times `zundrel.exe --version` run back to back (warm), and run again after
# Wine's desktop process has been left idle for 12 seconds (idle), each
# `rounds` times (default 5), and prints the median and the slowest of
# each, with the DLLs the program imports.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build-windows/zundrel.exe}
rounds=${2:-5}
[[ -f "$exe" ]] || { echo "no $exe: run scripts/test.sh --windows first" >&2; exit 1; }

prefix=$(mktemp -d "${TMPDIR:-/tmp}/zundrel-wine-XXXXXX")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
[[ -n "${ZUNDREL_STARTUP_CUPS:-}" ]] || export CUPS_SERVER=/nonexistent/cups.sock
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
wineserver -p
wine wineboot </dev/null >/dev/null 2>&1
wine "$exe" --version </dev/null >/dev/null 2>&1 || true

# Seconds one start takes, to the millisecond.
one_run() {
  local start end
  start=$(date +%s%N)
  wine "$exe" --version </dev/null >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc
}

summary() {
  sort -n | awk '{ v[NR] = $1 } END { printf "median %.3f s, slowest %.3f s (%d runs)\n", v[int((NR + 1) / 2)], v[NR], NR }'
}

echo "imports: $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')"
printf 'warm: '
for _ in $(seq "$rounds"); do one_run; done | summary
printf 'after 12 s idle: '
for _ in $(seq "$rounds"); do
  sleep 12
  one_run
done | summary
