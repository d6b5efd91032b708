#!/bin/sh
# systemd-analyze verify accepts the units as installed (an instance of each
# template, with the manual page they name on MANPATH), the node's timer
# fires daily shortly after midnight and the report's after it, and the
# report's service is hardened as the node's is.
# Usage: check_units.sh BUILD_DIR SCRATCH_DIR
set -u
. "$(dirname "$0")/common.sh"
build=$1
scratch=$2
need cmake cmake
need systemd-analyze systemd
need man man-db

# Installed under a prefix of its own, with no DESTDIR, the service's
# ExecStart names a program that exists, as verify requires.
prefix=$scratch/prefix
fresh "$scratch"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
units=$prefix/lib/systemd/system

report=$(MANPATH=$prefix/share/man systemd-analyze verify \
  "$units/kelbro@.service" "$units/kelbro@.timer" \
  "$units/kelbro-report.service" "$units/kelbro-report.timer" 2>&1)
code=$?
if [ $code -ne 0 ] || [ -n "$report" ]; then
  echo "$report" >&2
  fail "systemd-analyze verify rejects or warns about the units (exit code $code)"
fi

# The daily calendar event, and its next start after an evening.
event=$(sed -n 's/^OnCalendar=//p' "$units/kelbro@.timer")
[ "$event" = "*-*-* 00:05" ] || fail "the timer's OnCalendar is '$event'"
next=$(systemd-analyze calendar --base-time='2026-03-14 21:00:00' "$event" 2>&1 |
  sed -n 's/^ *Next elapse: *//p')
case $next in
  "Sun 2026-03-15 00:05:00"*) ;;
  *) fail "the timer's next start after 21:00 is '$next'" ;;
esac
grep -qx 'Persistent=true' "$units/kelbro@.timer" || fail "the timer is not persistent"

# The report's timer fires every night after the node's, and at boot; a
# node's run that starts with it goes first.
event=$(sed -n 's/^OnCalendar=//p' "$units/kelbro-report.timer")
next=$(systemd-analyze calendar --base-time='2026-03-15 00:05:00' "$event" 2>&1 |
  sed -n 's/^ *Next elapse: *//p')
case $next in
  "Sun 2026-03-15 00:"[1-5]*) ;;
  *) fail "the report's timer next starts at '$next', not shortly after the nodes' 00:05" ;;
esac
grep -qx 'Persistent=true' "$units/kelbro-report.timer" || fail "the report's timer is not persistent"
grep -qx 'Before=kelbro-report.service' "$units/kelbro@.service" ||
  fail "a node's run that starts with the report's would not go first"

# Every line of the node service's hardening, from its user on, stands in
# the report's service too.
sed -n '/^User=/,$p' "$units/kelbro@.service" | grep -v '^#' | while IFS= read -r line; do
  grep -qxF "$line" "$units/kelbro-report.service" ||
    { echo "FAIL: the report's service lacks '$line' of kelbro@.service" >&2; exit 1; }
done || exit 1

# A hung run ends: the service has a finite start timeout, so that the
# timer can start the next night.
timeout=$(sed -n 's/^TimeoutStartSec=//p' "$units/kelbro@.service")
[ -n "$timeout" ] || fail "the service has no TimeoutStartSec="
grep -qx "TimeoutStartSec=$timeout" "$units/kelbro-report.service" ||
  fail "the report's service has another time limit than the node's"
span=$(systemd-analyze timespan "$timeout" 2>&1 | sed -n 's/^ *μs: *//p')
case $span in
  "" | *[!0-9]*) fail "the service's TimeoutStartSec=$timeout is no finite time span" ;;
esac
[ "$span" -gt 0 ] || fail "the service's TimeoutStartSec=$timeout is zero, which means none"
# A call that the system call filter denies fails instead of killing the
# run (the owner kept on a replaced file is such a call).
grep -qx 'SystemCallErrorNumber=EPERM' "$units/kelbro@.service" ||
  fail "denied system calls would kill the service's run"
echo "ok: systemd-analyze verify accepts kelbro@.service, kelbro@.timer, kelbro-report.service and kelbro-report.timer"
