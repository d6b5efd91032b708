#!/bin/sh
# systemd-analyze verify accepts both units as installed (an instance of each
# template, with the manual page they name on MANPATH), and the timer fires
# daily shortly after midnight.  Usage: check_units.sh BUILD_DIR SCRATCH_DIR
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
  "$units/kelbro@.service" "$units/kelbro@.timer" 2>&1)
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

# A hung run ends: the service has a finite start timeout, so that the
# timer can start the next night.
timeout=$(sed -n 's/^TimeoutStartSec=//p' "$units/kelbro@.service")
[ -n "$timeout" ] || fail "the service has no TimeoutStartSec="
span=$(systemd-analyze timespan "$timeout" 2>&1 | sed -n 's/^ *μs: *//p')
case $span in
  "" | *[!0-9]*) fail "the service's TimeoutStartSec=$timeout is no finite time span" ;;
esac
[ "$span" -gt 0 ] || fail "the service's TimeoutStartSec=$timeout is zero, which means none"
# A call that the system call filter denies fails instead of killing the
# run (the owner kept on a replaced file is such a call).
grep -qx 'SystemCallErrorNumber=EPERM' "$units/kelbro@.service" ||
  fail "denied system calls would kill the service's run"
echo "ok: systemd-analyze verify accepts kelbro@.service and kelbro@.timer"
