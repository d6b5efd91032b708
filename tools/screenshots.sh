#!/bin/sh
# make screenshots: renders the demo's two screen files and its bulletin of
# usage by hour to PNG with ansilove (the code page 437 font of an 80x25
# text screen), and its web page with headless chromium at a phone's and a
# desktop's width, for the README.
# Usage: sh tools/screenshots.sh [DEMO_DIR] [OUTPUT_DIR]   (demo and docs)
#
# Run `make demo` first (make screenshots does): the pictures show exactly
# the files that run wrote.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
demo=${1:-$root/demo}
out=${2:-$root/docs}

sh "$root/tools/install-packages.sh" "$root/.ci/packages" screenshots
fi

config=$demo/KELBRO.CFG
if [ ! -f "$config" ]; then
  echo "screenshots: $config is missing; run make demo first" >&2
  exit 1
fi
# The screens' places come from the demo's own configuration: first word of
# line 2 (the directory) and of lines 5 and 6 (the two names).
word() { sed -n "$1p" "$config" | tr -d '\r' | awk '{ print $1 }' | tr '\\' '/'; }
dir=$(word 2)
case $dir in
  "" | */) ;;
  *) dir=$dir/ ;;
esac
case $dir in
  /*) ;;
  *) dir=$demo/$dir ;;
esac

mkdir -p "$out"
render() {
  if [ ! -f "$1" ]; then
    echo "screenshots: $1 is missing; did the demo run complete?" >&2
    exit 1
  fi
  ansilove -q -f 80x25 -t ans -o "$2" "$1" >/dev/null
  echo "screenshots: $2"
}
render "$dir$(word 5)" "$out/daily-screen.png"
render "$dir$(word 6)" "$out/top-days-screen.png"
render "$demo/bulletins/HOURS.ANS" "$out/bulletin-hours.png"

# The web page, light on a desktop and dark on a phone; the browser check
# takes all four and checks each.
shots=$demo/shots
sh "$root/tools/page-shots.sh" "$demo/web/index.html" "$shots"
cp "$shots/page-desktop-light.png" "$out/web-page-desktop.png"
cp "$shots/page-phone-dark.png" "$out/web-page-phone-dark.png"
echo "screenshots: $out/web-page-desktop.png $out/web-page-phone-dark.png"
