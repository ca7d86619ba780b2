#!/usr/bin/env bash
# A real print queue: a private CUPS scheduler whose default queue captures
# each job into a file. `zundrel PROG 2 /P` with ZUNDREL_PRINTER unset must
# find the default destination through lp and deliver exactly the bytes it
# writes to a printer file.
set -u
binary=$1

skip() { echo "SKIP: $*"; exit 77; }
for tool in cupsd lpadmin lp lpstat; do
  command -v "$tool" >/dev/null || [[ -x /usr/sbin/$tool ]] ||
    skip "CUPS is not installed ($tool missing); scripts/install-deps.sh installs it"
done
[[ $(id -u) -eq 0 ]] || skip "starting a CUPS scheduler here needs root"
PATH=$PATH:/usr/sbin

work=$(mktemp -d)
cupsd_pid=
cleanup() {
  [[ -n $cupsd_pid ]] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f $work/log/error_log ]] && grep '^E' "$work/log/error_log" | tail -5; exit 1; }

mkdir -p "$work"/{etc,spool,cache,state,log,bin/backend,out,src,ref}
chmod 755 "$work"  # the backend runs as the lp user
chmod 1777 "$work/out"
ln -s /usr/lib/cups/daemon "$work/bin/daemon"
ln -s /usr/lib/cups/filter "$work/bin/filter"
cat >"$work/bin/backend/capture" <<'SH'
#!/bin/sh
# capture:/path appends the job's bytes to the path.
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Job capture"'; exit 0; }
out=${DEVICE_URI#capture:}
if [ -n "$6" ]; then cat "$6" >>"$out"; else cat >>"$out"; fi
SH
chmod 755 "$work/bin/backend/capture"
cat >"$work/etc/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel warn
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
ServerBin $work/bin
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/spool
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Sandboxing Relaxed
CONF

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER=$work/cups.sock
for _ in $(seq 100); do [[ -S $CUPS_SERVER ]] && lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
lpstat -r >/dev/null 2>&1 || fail "the CUPS scheduler did not start"
lpadmin -p zundrel -E -v "capture:$work/out/job.prn" -m raw 2>/dev/null || fail "lpadmin could not add the queue"
lpadmin -d zundrel || fail "lpadmin could not set the default destination"

printf 'FOR i = 1 TO 3\r\nPRINT i\r\nNEXT i\r\nSUB Show\r\nPRINT 1\r\nEND SUB\r\n' >"$work/src/PROG.BAS"
cp "$work/src/PROG.BAS" "$work/ref/PROG.BAS"
export SOURCE_DATE_EPOCH=1797984000
(cd "$work/ref" && ZUNDREL_PRINTER=$work/ref/printer.prn "$binary" PROG 2 /P </dev/null >/dev/null) ||
  fail "the reference run to a file failed"
(cd "$work/src" && env -u ZUNDREL_PRINTER "$binary" PROG 2 /P </dev/null >/dev/null) ||
  fail "zundrel /P through the default queue failed"
[[ -e $work/src/PROG.TOC ]] && fail "PROG.TOC was left behind"

want=$(stat -c %s "$work/ref/printer.prn")
for _ in $(seq 200); do
  [[ -f $work/out/job.prn && $(stat -c %s "$work/out/job.prn") -ge $want ]] && break
  sleep 0.1
done
[[ -f $work/out/job.prn ]] || fail "no job arrived at the queue"
cmp "$work/ref/printer.prn" "$work/out/job.prn" || fail "the queue received other bytes"
echo "PASS: the job arrived through the default CUPS queue ($want bytes, identical)"
