#!/bin/sh
# The manual page renders without a warning from man or groff, in a UTF-8
# locale and in plain ASCII.  Usage: check_man_page.sh PAGE
set -u
. "$(dirname "$0")/common.sh"
page=$1
need man man-db
need groff groff-base

status=0
for locale in C.UTF-8 C; do
  warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "man --warnings ($locale):" >&2
    echo "$warnings" >&2
    status=1
  fi
done
for device in utf8 ascii; do
  warnings=$(groff -ww -z -man -T"$device" "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "groff -ww -T$device:" >&2
    echo "$warnings" >&2
    status=1
  fi
done

# Every section a sysop looks for, and the exit codes.
text=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null)
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS CONFIGURATION FILES DIAGNOSTICS \
  "EXIT STATUS" EXAMPLES; do
  printf '%s\n' "$text" | grep -qx "$heading" || { echo "no section $heading" >&2; status=1; }
done
[ $status -eq 0 ] || fail "the manual page $page needs a look"
echo "ok: $page renders cleanly"
