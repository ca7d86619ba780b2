#!/usr/bin/env bash
# zundrel.exe under Wine printing as a Windows user prints: `zundrel PROG 2
# /P` with ZUNDREL_PRINTER unset goes to the default printer through the
# Windows print spooler, which Wine hands to a private CUPS scheduler
# started here with a raw queue and a capturing backend. The job that
# reaches the queue is exactly the printer stream that the same run writes
# to a plain file (ZUNDREL_PRINTER), and both runs leave the same files.
# The scheduler is started here and stopped by its process id; Wine runs in
# a prefix of its own, removed at the end with its server.
set -u
. "$(cd "$(dirname "$0")" && pwd)/private_cups.sh"
exe=$1
PATH=$PATH:/usr/sbin

skip() { echo "SKIP: $*"; exit 77; }
for tool in cupsd lpadmin lpstat wine wineserver python3 runuser cmp; do
  command -v "$tool" >/dev/null || skip "$tool is missing; scripts/install-deps.sh installs it"
done
[[ $(id -u) -eq 0 ]] || skip "starting a CUPS scheduler here needs root"

base=${TMPDIR:-/tmp}
runuser -u lp -- test -x "$base" 2>/dev/null || base=/tmp
work=$(mktemp -d "$base/zundrel-wine-print.XXXXXX")
pids=()
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
cleanup() {
  local pid
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [[ -f $work/log/error_log ]] && grep '^E' "$work/log/error_log" | tail -5
  exit 1
}
# Waits up to 60 s for a command to succeed.
await() {
  local _
  for _ in $(seq 300); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

private_cups_folder "$work"
mkdir -p "$work"/{printed,plain}
cd "$work" || exit 1
cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
pids+=($!)
export HOME=$work/home
export CUPS_SERVER=$work/cups.sock
await lpstat -r || fail "the CUPS scheduler did not start"
await lpadmin -p rawq -E -v "capture:$work/out/rawq" -m raw || fail "lpadmin could not add the raw queue"
await lpadmin -d rawq || fail "lpadmin could not make the raw queue the default"

# The prefix is made with the scheduler there, so that Wine's spooler has
# its printers, the default one among them.
wineserver -p
wine wineboot </dev/null >/dev/null 2>&1

program=$'SUB Show\r\nFOR I = 1 TO 3\r\nPRINT I\r\nNEXT I\r\nEND SUB\r\n'
printf '%s' "$program" >"$work/printed/PROG.BAS"
printf '%s' "$program" >"$work/plain/PROG.BAS"
export SOURCE_DATE_EPOCH=1798000000
(cd "$work/printed" && wine "$exe" PROG 2 /P </dev/null >"$work/printed.screen" 2>&1)
status=$?
[[ $status -eq 0 ]] || fail "the run that printed ended with status $status: $(tr -cd '[:print:]\n' <"$work/printed.screen" | tail -3)"
(cd "$work/plain" && ZUNDREL_PRINTER="$work/stream" wine "$exe" PROG 2 /P </dev/null >/dev/null 2>&1) ||
  fail "the run that wrote the stream to a file failed"
[[ -s $work/stream ]] || fail "the run wrote no printer stream to the file"
job() { compgen -G "$work/out/rawq.*" | grep -v '[.]part$'; }
await job || fail "no job reached the raw queue"
jobs=($(job))
[[ ${#jobs[@]} -eq 1 ]] || fail "${#jobs[@]} jobs reached the raw queue, not one"
cmp "${jobs[0]}" "$work/stream" || fail "the job is not the printer stream of the same run"
for name in $(ls "$work/plain"); do
  cmp "$work/plain/$name" "$work/printed/$name" || fail "$name differs between the two runs"
done
[[ $(ls "$work/plain") == $(ls "$work/printed") ]] || fail "the two runs left different files"
echo "PASS: the job through Wine's spooler is the printer stream, byte for byte"
