#!/usr/bin/env bash
# Real print queues: a private CUPS scheduler, and `zundrel PROG 2 /P` with
# ZUNDREL_PRINTER unset printing to its default queue, one kind after the
# other:
# - a raw queue with a capturing backend: the job is exactly the printer
#   stream that a run writes to a plain file;
# - a queue with the generic PDF printer driver and a capturing backend:
#   the job is the PDF listing, its text page for page the stream's;
# - the PDF queue stopped: the job is sent, not printed, and said so;
# - a driverless printer (ippeveprinter, taking PDF and raster; avahi and
#   dbus kept to the loopback) through an IPP Everywhere queue: the job
#   arrives and is completed;
# - the same printer taking none of that any more: the job does not print,
#   and the run ends with the device-fault report, status 1, the formatted
#   file and its backup in place and PROG.TOC kept.
# Every server is started here and stopped by its process id.
set -u
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/private_cups.sh"
PATH=$PATH:/usr/sbin

skip() { echo "SKIP: $*"; exit 77; }
for tool in cupsd lpadmin lp lpstat lpoptions ippeveprinter ipptool avahi-daemon dbus-daemon \
            pdfinfo pdftotext python3 runuser unshare; do
  command -v "$tool" >/dev/null ||
    skip "$tool is missing; scripts/install-deps.sh installs it"
done
[[ -e /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd ]] ||
  skip "the generic PDF printer driver is missing (cups-filters)"
[[ $(id -u) -eq 0 ]] || skip "starting a CUPS scheduler here needs root"

# The backends run as the lp user, who must reach the work folder: a
# temporary folder inside one that only its owner may enter will not do.
base=${TMPDIR:-/tmp}
runuser -u lp -- test -x "$base" 2>/dev/null || base=/tmp
work=$(mktemp -d "$base/zundrel-cups.XXXXXX")
pids=()
cleanup() {
  local pid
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
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

cups_port=$(free_port)
private_cups_folder "$work" "127.0.0.1:$cups_port"
mkdir -p "$work"/{ref,eve-spool}
# The scheduler's helpers run as lp in the folder it was started in, which
# may be one only its owner can enter (a checkout in a private home).
cd "$work" || exit 1
ln -s /usr/lib/cups/backend/ipp "$work/bin/backend/ipp"

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
pids+=($!)
# A home of our own: a stale ~/.cups/lpoptions naming a missing default
# breaks lp.
export HOME=$work/home
admin() { CUPS_SERVER=$work/cups.sock "$@"; }
await admin lpstat -r || fail "the CUPS scheduler did not start"
# Clients other than lpadmin use TCP: lpoptions cannot read a queue's
# options through a private socket.
export CUPS_SERVER=127.0.0.1:$cups_port
await lpstat -r || fail "the CUPS scheduler does not answer on port $cups_port"
# A scheduler that has only just started may turn an administrative request
# away for a moment; adding a queue again is harmless.
add_queue() {
  await admin lpadmin "$@" ||
    fail "lpadmin could not add a queue ($*): $(admin lpadmin "$@" 2>&1 | tail -1)"
}
add_queue -p rawq -E -v "capture:$work/out/rawq" -m raw
add_queue -p pdfq -E -v "capture:$work/out/pdfq" -m lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd

printf 'FOR i = 1 TO 3\r\nPRINT i\r\nNEXT i\r\nSUB Show\r\nPRINT "\xc9\xcd\xbb"\r\nEND SUB\r\n' >"$work/PROG.BAS"
cp "$work/PROG.BAS" "$work/ref/PROG.BAS"
export SOURCE_DATE_EPOCH=1797984000
(cd "$work/ref" && ZUNDREL_PRINTER=$work/ref/printer.prn "$binary" PROG 2 /P </dev/null >/dev/null) ||
  fail "the reference run to a file failed"

# Prints PROG through the default queue QUEUE in the new folder
# $work/RUN; leaves the status in $status, the screen text in RUN/out.
print_to() {
  local queue=$1 run=$work/$2
  admin lpadmin -d "$queue" || fail "lpadmin could not make $queue the default"
  mkdir "$run"
  cp "$work/PROG.BAS" "$run/PROG.BAS"
  (cd "$run" && env -u ZUNDREL_PRINTER "$binary" PROG 2 /P </dev/null >"$run/out" 2>"$run/err")
  status=$?
}
printed() {
  local run=$work/$1
  [[ $status -eq 0 ]] || fail "$1: status $status: $(cat "$run/out" "$run/err")"
  [[ -e $run/PROG.TOC ]] && fail "$1: PROG.TOC was left behind"
  [[ -s $run/err ]] && fail "$1: $(cat "$run/err")"
  cmp -s "$work/ref/PROG.BAS" "$run/PROG.BAS" || fail "$1: the formatted file differs"
}
job_file() { compgen -G "$work/out/$1.[0-9]*" | grep -v '\.part$' | head -1; }

# The raw queue: the stream's own bytes.
print_to rawq run-raw
printed run-raw
job=$(job_file rawq)
[[ -n $job ]] || fail "rawq: no job arrived (the run waits for the job to complete)"
cmp "$work/ref/printer.prn" "$job" || fail "rawq: the queue received other bytes"
echo "ok: raw queue: the job is the printer stream ($(stat -c %s "$job") bytes)"

# The PDF printer: the listing as a PDF, the stream's text page for page.
print_to pdfq run-pdf
printed run-pdf
job=$(job_file pdfq)
[[ -n $job ]] || fail "pdfq: no job arrived"
python3 "$here/pdf_text_check.py" "$work/ref/printer.prn" "$job" 612 792 ||
  fail "pdfq: the job is not the listing as a PDF"
echo "ok: PDF queue: the job is the listing's PDF"

# A stopped queue takes the job and keeps it: sent, not printed, and no
# wait for what cannot come.
admin cupsdisable pdfq || fail "cupsdisable could not stop pdfq"
started=$SECONDS
print_to pdfq run-stopped
[[ $status -eq 0 ]] || fail "stopped queue: status $status: $(cat "$work/run-stopped/out")"
grep -q "as job pdfq-[0-9]*, which had not printed yet" "$work/run-stopped/err" ||
  fail "stopped queue: not reported as sent, not printed: $(cat "$work/run-stopped/err")"
[[ $((SECONDS - started)) -lt 50 ]] || fail "stopped queue: the run waited for the job to print"
admin cancel -a pdfq
echo "ok: stopped queue: the job is reported as sent, not printed"

# The driverless printer, announced through avahi on the loopback only.
cat >"$work/dbus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/dbus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
cat >"$work/avahi.conf" <<CONF
[server]
allow-interfaces=lo
use-ipv4=yes
use-ipv6=no
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-addresses=no
publish-hinfo=no
publish-workstation=no
publish-domain=no
CONF
dbus-daemon --config-file="$work/dbus.conf" --nofork --nopidfile >"$work/log/dbus" 2>&1 &
pids+=($!)
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/dbus.sock
await test -S "$work/dbus.sock" || fail "dbus did not start"
# avahi keeps its pid file and socket under /run/avahi-daemon, one for the
# whole machine: it gets a /run of its own (a private mount namespace), so
# that another suite's avahi, or the machine's, is no clash. Its clients
# find it through the private bus above.
unshare --mount --propagation private true 2>/dev/null ||
  fail "no private mount namespace for avahi (unshare --mount)"
unshare --mount --propagation private sh -c 'mount -t tmpfs zundrel-run /run && exec avahi-daemon "$@"' \
  avahi -f "$work/avahi.conf" --no-drop-root --no-chroot --no-rlimits >"$work/log/avahi" 2>&1 &
pids+=($!)
await grep -q "Server startup complete" "$work/log/avahi" ||
  fail "avahi did not start: $(tail -3 "$work/log/avahi")"
eve_port=$(free_port)
start_printer() {  # FORMATS
  ippeveprinter -k -d "$work/eve-spool" -f "$1" -p "$eve_port" -n localhost zundrel-eve \
    >>"$work/log/eve" 2>&1 &
  eve_pid=$!
  pids+=($eve_pid)
  await ipptool -q -T 5 "ipp://localhost:$eve_port/ipp/print" get-printer-attributes.test ||
    fail "ippeveprinter did not start: $(tail -3 "$work/log/eve")"
}
start_printer application/pdf,image/pwg-raster,image/urf,image/jpeg
admin lpadmin -p eve -E -v "ipp://localhost:$eve_port/ipp/print" -m everywhere ||
  fail "lpadmin could not add the driverless queue"

job_state() {  # JOB -> the job's state as the scheduler tells it
  cat >"$work/job.test" <<'TEST'
{
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri job-uri $uri
  ATTR name requesting-user-name root
  DISPLAY job-state
}
TEST
  ipptool -c "ipp://127.0.0.1:$cups_port/jobs/$1" "$work/job.test" | tail -1
}
last_job() { lpstat -W all -o "$1" | awk '{print $1}' | sed 's/.*-//' | sort -n | tail -1; }

print_to eve run-eve
printed run-eve
job=$(last_job eve)
[[ -n $job ]] || fail "eve: no job at the queue"
[[ $(job_state "$job") == completed ]] || fail "eve: job $job is $(job_state "$job"), not completed"
compgen -G "$work/eve-spool/*" >/dev/null || fail "eve: the printer received no document"
echo "ok: driverless printer: job $job completed"

# The same printer, now refusing the PDF that its queue sends.
kill "$eve_pid"
wait "$eve_pid" 2>/dev/null
start_printer image/jpeg
print_to eve run-refused
[[ $status -eq 1 ]] || fail "refusing printer: status $status, not 1"
run=$work/run-refused
grep -q "Device fault in line 0 of module ZUNDREL  at address 0000:0009" "$run/out" ||
  fail "refusing printer: no device-fault report: $(cat "$run/out")"
[[ -e $run/PROG.BAS && -e $run/PROG.BAK && -e $run/PROG.TOC ]] ||
  fail "refusing printer: the files are not all kept: $(ls "$run")"
cmp -s "$work/ref/PROG.BAS" "$run/PROG.BAS" || fail "refusing printer: the formatted file differs"
echo "ok: driverless printer refusing the document: device fault, files kept"
echo "PASS: the listing reaches raw, PDF and driverless queues, and a refused job is a fault"
