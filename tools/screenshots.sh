#!/bin/sh
# make screenshots: the README's pictures, from a run of tools/demo.sh of
# its own in demo/screenshots (made afresh): a log of a little over two
# years, so that the web page has its chart of the years, and one caller
# left out of the report, as sysops leave themselves out, so that the page
# and the bulletins say so.  The daily run's two screens and every bulletin
# the report writes (whatever .ANS files it wrote, so a new kind shows up
# by itself) go to PNG with ansilove (the code page 437 font of an 80x25
# text screen); the web page, whole, with headless chromium, light at a
# desktop's width and dark at a phone's.  On the first of a month, which
# has no complete day to draw out at its pace, the report is made as on the
# day before, so that the pictures show the month's estimate as on every
# other day.
# Usage: sh tools/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]   (build and docs)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
out=${2:-$root/docs}
run=$root/demo/screenshots
# A caller that every long sample log has (its names come from short lists
# of first and last names), left out as if he were its sysop.
sysop="Dave Mueller"

sh "$root/tools/install-packages.sh" "$root/.ci/packages" screenshots
rm -rf "$run"
mkdir -p "$run"
report_today=""
[ "$(date +%d)" = 01 ] && report_today=$(date -d yesterday +%F)
DEMO_DIR=$run DEMO_DAYS=800 DEMO_EXCLUDE=$sysop DEMO_REPORT_TODAY=$report_today \
  sh "$root/tools/demo.sh" "$build" >"$run/demo.txt" 2>&1 ||
  {
    cat "$run/demo.txt" >&2
    echo "screenshots: the demo run failed" >&2
    exit 1
  }
if grep -q 'to leave out$' "$run/demo.txt"; then
  echo "screenshots: the sample log has no caller $sysop" >&2
  exit 1
fi
grep -q "Left out: $sysop" "$run/web/index.html" ||
  { echo "screenshots: the page does not name $sysop as left out" >&2; exit 1; }
# The month at its pace and the change on the period before, in the
# bulletin of the last 30 days and on the page.
grep -q "This month at its pace" "$run/bulletins/LAST30.ANS" ||
  { echo "screenshots: LAST30.ANS has no line of the month at its pace" >&2; exit 1; }
for text in "This month at its pace" "on the day before"; do
  grep -q "$text" "$run/web/index.html" ||
    { echo "screenshots: the page does not show \"$text\"" >&2; exit 1; }
done

mkdir -p "$out"
render() {
  if [ ! -f "$1" ]; then
    echo "screenshots: $1 is missing; did the demo run complete?" >&2
    exit 1
  fi
  ansilove -q -f 80x25 -t ans -o "$2" "$1" >/dev/null
  echo "screenshots: $2"
}
render "$run/screens/DAILY.ANS" "$out/daily-screen.png"
render "$run/screens/TOPDAYS.ANS" "$out/top-days-screen.png"
# Each bulletin by its file's name: HOURS.ANS as bulletin-hours.png.
for bulletin in "$run"/bulletins/*.ANS; do
  name=$(basename "$bulletin" .ANS | tr '[:upper:]' '[:lower:]')
  render "$bulletin" "$out/bulletin-$name.png"
done

# The web page, light on a desktop and dark on a phone; the browser check
# takes all four and checks each.
shots=$run/shots
sh "$root/tools/page-shots.sh" --full "$run/web/index.html" "$shots"
cp "$shots/page-desktop-light.png" "$out/web-page-desktop.png"
cp "$shots/page-phone-dark.png" "$out/web-page-phone-dark.png"
echo "screenshots: $out/web-page-desktop.png $out/web-page-phone-dark.png"
