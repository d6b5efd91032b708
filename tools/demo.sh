#!/bin/sh
# make demo: one night's job on a generated sample log, in the scratch folder
# demo/ of the checkout, as the installed service runs it: kelbro-backfill
# --catch-up enters the nights before yesterday that the history is owed (on
# the first run every day of the log), then kelbro enters yesterday and
# writes its screens; kelbro-report then sums the whole log up, and writes
# its bulletins into demo/bulletins and its web page into demo/web.  Usage:
# sh tools/demo.sh [BUILD_DIR]
#
# The log is made afresh on every run, with yesterday as its last day; the
# history file stays, so a second run on the same day enters no day.
#
# make screenshots runs it in a folder of its own (DEMO_DIR), on a log of
# DEMO_DAYS whole days (long enough for the page's chart of the years)
# instead of 4 MiB, with the caller DEMO_EXCLUDE left out of the report,
# as sysops leave themselves out, and the report's today DEMO_REPORT_TODAY
# when given (--today).
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
caller=demo
. "$root/tools/programs.sh"

demo=${DEMO_DIR:-$root/demo}
mkdir -p "$demo/logs" "$demo/screens" || exit 2

yesterday=$(date -d yesterday +%F)
if [ -n "${DEMO_DAYS:-}" ]; then
  span="--days $DEMO_DAYS"
  echo "demo: generating a sample log of $DEMO_DAYS days whose last day is $yesterday"
else
  span="--size 4M"
  echo "demo: generating a 4 MiB sample log whose last day is $yesterday"
fi
# shellcheck disable=SC2086  # the option and its value, two words
"$loggen" --seed 1 $span --last-day "$yesterday" --output "$demo/logs/NODE1.LOG" || exit 2

# Nine lines by position; whatever follows a value on its line is a remark.
cat > "$demo/KELBRO.CFG" <<'EOF'
1              node number
screens/       where the screen files go
logs/          where the BBBS log lies
NODE1.LOG      the log's file name
DAILY.ANS      daily statistics screen
TOPDAYS.ANS    top-days screen
-              (line 7 is not used)
18             hours a day the node is open
-              (line 9 is not used)
EOF

# The program and its screens speak code page 437; show them in the
# terminal's own character set when it is UTF-8.
show() {
  if [ "$(locale charmap 2>/dev/null)" = UTF-8 ] && command -v iconv >/dev/null 2>&1; then
    iconv -f CP437 -t UTF-8 "$1"
  else
    cat "$1"
  fi
}

echo "demo: running kelbro-backfill --catch-up in $demo"
echo
(cd "$demo" && "$backfill" --catch-up > console.txt)
code=$?
show "$demo/console.txt"
[ $code -eq 0 ] || { echo "demo: kelbro-backfill exited with code $code"; exit $code; }

echo
echo "demo: running kelbro in $demo"
echo
(cd "$demo" && "$kelbro" > console.txt)
code=$?
show "$demo/console.txt"

# Each screen begins by erasing the terminal; that is left out here so that
# the console lines and both screens stay on view together.
escape=$(printf '\033')
for screen in DAILY.ANS TOPDAYS.ANS; do
  echo
  echo "demo: ---- screens/$screen ----"
  if [ -f "$demo/screens/$screen" ]; then
    sed "s/$escape\[2J//g" "$demo/screens/$screen" > "$demo/shown.tmp" && show "$demo/shown.tmp"
    rm -f "$demo/shown.tmp"
    printf '\033[0m\n'
  else
    echo "(not written by this run)"
  fi
done

echo
echo "demo: kelbro exited with code $code"
[ $code -eq 0 ] || exit $code

# The report's own options from here on: the caller left out, if any, and
# its today, if given.
set --
[ -n "${DEMO_EXCLUDE:-}" ] && set -- "$@" --exclude "$DEMO_EXCLUDE"
[ -n "${DEMO_REPORT_TODAY:-}" ] && set -- "$@" --today "$DEMO_REPORT_TODAY"

echo
echo "demo: running kelbro-report${*:+ $*} in $demo"
echo
(cd "$demo" && "$report" "$@")
code=$?
echo "demo: kelbro-report exited with code $code"
[ $code -eq 0 ] || exit $code

echo
echo "demo: running kelbro-report${*:+ $*} --ansi bulletins --html web in $demo"
mkdir -p "$demo/bulletins" "$demo/web" || exit 2
(cd "$demo" && "$report" "$@" --ansi bulletins --html web)
code=$?
echo "demo: ---- bulletins/HOURS.ANS ----"
sed "s/$escape\[2J//g" "$demo/bulletins/HOURS.ANS" > "$demo/shown.tmp" && show "$demo/shown.tmp"
rm -f "$demo/shown.tmp"
printf '\033[0m\n'
echo "demo: the bulletins are in $demo/bulletins, the web page is $demo/web/index.html"
echo "demo: kelbro-report exited with code $code"
exit $code
