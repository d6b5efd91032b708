#!/bin/sh
# The web page in a real browser: Debian's chromium, headless, from a file
# URL with the network shut out, takes a screenshot of PAGE at a phone's
# width and a desktop's, each in the light and the dark theme, into
# OUT_DIR/page-{phone,desktop}-{light,dark}.png, and checks that each is a
# picture of the size asked for and not blank.  With --full each picture is
# as tall as the whole page at its width (for the README), else the first
# 1600 pixels.  Run by the browser test and by make screenshots:
#   sh tools/page-shots.sh [--full] PAGE OUT_DIR
set -u
full=""
[ "$1" = --full ] && { full=yes; shift; }
page=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
. "$(dirname "$0")/headless-chromium.sh"

fail() {
  echo "page-shots: $*" >&2
  exit 1
}
command -v chromium >/dev/null 2>&1 || fail "chromium is not installed (Debian package chromium)"
[ -f "$page" ] || fail "there is no page $page"
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The width and the height of a PNG, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

# The page's height in pixels at WIDTH: a copy of it, with a script that
# writes its height into its body, read back from the DOM chromium built.
# The page itself has no script.
page_height() {
  copy=$out/measure.html
  sed 's#</body>#<script>document.body.dataset.height = document.documentElement.scrollHeight;</script></body>#' \
    "$page" >"$copy"
  height=$(headless_chromium --window-size="$1,800" --dump-dom "file://$copy" 2>/dev/null |
    sed -n 's/.*data-height="\([0-9]*\)".*/\1/p')
  rm -f "$copy"
  [ -n "$height" ] || fail "chromium gave no height of $page at the width $1"
  echo "$height"
}

# shot NAME WIDTH HEIGHT THEME
shot() {
  theme=""
  [ "$4" = dark ] && theme=--force-dark-mode
  png=$out/page-$1-$4.png
  log=$out/page-$1-$4.log
  rm -f "$png"
  headless_chromium $theme --window-size="$2,$3" --screenshot="$png" "file://$page" >"$log" 2>&1
  code=$?
  [ $code -eq 0 ] && [ -f "$png" ] || { cat "$log" >&2; fail "chromium made no $png (exit code $code)"; }
  # The page's own console would say so if anything failed to load or run.
  if grep -q 'CONSOLE' "$log"; then
    cat "$log" >&2
    fail "the page wrote to the browser's console"
  fi
  rm -f "$log"
  [ "$(png_size "$png")" = "$2 $3" ] || fail "$png is $(png_size "$png"), not $2 $3"
  # A page that drew nothing compresses to almost nothing.
  [ "$(wc -c <"$png")" -gt 20000 ] || fail "$png is nearly empty ($(wc -c <"$png") bytes)"
  echo "page-shots: $png"
}

for device in phone:390 desktop:1280; do
  name=${device%:*}
  width=${device#*:}
  height=1600
  [ -n "$full" ] && height=$(page_height "$width")
  shot "$name" "$width" "$height" light
  shot "$name" "$width" "$height" dark
done
