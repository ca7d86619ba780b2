# Sourced by the print tests: the folder of a private CUPS scheduler.
#   private_cups_folder WORK [LISTEN...]
# makes in WORK (mode 0755, its out/ 1777 for the lp user) the scheduler's
# etc/ spool/ cache/ state/ log/ home/ and bin/ (CUPS's own helpers linked,
# and a capture backend: capture:/path writes each job's bytes to
# /path.JOB), and a cupsd.conf that listens on WORK/cups.sock and on each
# LISTEN given, with everything kept inside WORK. Start the scheduler with
#   cupsd -f -c WORK/etc/cupsd.conf -s WORK/etc/cups-files.conf
private_cups_folder() {
  local work=$1 dir listen
  shift
  mkdir -p "$work"/{etc,spool,cache,state,log,bin/backend,out,home}
  chmod 755 "$work"
  chmod 1777 "$work/out"
  for dir in daemon filter cgi-bin notifier monitor driver; do
    ln -s "/usr/lib/cups/$dir" "$work/bin/$dir"
  done
  cat >"$work/bin/backend/capture" <<'SH'
#!/bin/sh
# capture:/path writes each job's bytes to /path.JOB.
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Job capture"'; exit 0; }
out=${DEVICE_URI#capture:}
if [ -n "$6" ]; then cat "$6" >"$out.$1.part"; else cat >"$out.$1.part"; fi
mv "$out.$1.part" "$out.$1"
SH
  chmod 755 "$work/bin/backend/capture"
  {
    echo "Listen $work/cups.sock"
    for listen in "$@"; do echo "Listen $listen"; done
    cat <<CONF
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
  } >"$work/etc/cupsd.conf"
  cat >"$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
ServerBin $work/bin
DataDir /usr/share/cups
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/spool
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Sandboxing Relaxed
CONF
}
