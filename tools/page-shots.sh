#!/bin/sh
# The web page in a real browser: Debian's chromium, headless, from a file
# URL with the network shut out, takes a screenshot of PAGE at a phone's
# width and a desktop's, each in the light and the dark theme, into
# OUT_DIR/page-{phone,desktop}-{light,dark}.png, and checks that each is a
# picture of the size asked for and not blank.  Sourced by the browser test
# and by make screenshots, or run: sh tools/page-shots.sh PAGE OUT_DIR
set -u
page=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2

fail() {
  echo "page-shots: $*" >&2
  exit 1
}
command -v chromium >/dev/null 2>&1 || fail "chromium is not installed (Debian package chromium)"
[ -f "$page" ] || fail "there is no page $page"
mkdir -p "$out"

# The width and the height of a PNG, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

# shot NAME WIDTH HEIGHT THEME
shot() {
  profile=$(mktemp -d)
  theme=""
  [ "$4" = dark ] && theme=--force-dark-mode
  # Chromium's sandbox needs an unprivileged user; as root it must be off.
  sandbox=""
  [ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
  png=$out/page-$1-$4.png
  rm -f "$png"
  # No network at all: every host name resolves to nothing.
  chromium --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" $sandbox $theme \
    --host-resolver-rules='MAP * ~NOTFOUND' --hide-scrollbars --window-size="$2,$3" \
    --screenshot="$png" "file://$page" >"$profile.log" 2>&1
  code=$?
  [ $code -eq 0 ] && [ -f "$png" ] || { cat "$profile.log" >&2; fail "chromium made no $png (exit code $code)"; }
  # The page's own console would say so if anything failed to load or run.
  if grep -q 'CONSOLE' "$profile.log"; then
    cat "$profile.log" >&2
    fail "the page wrote to the browser's console"
  fi
  rm -rf "$profile" "$profile.log"
  [ "$(png_size "$png")" = "$2 $3" ] || fail "$png is $(png_size "$png"), not $2 $3"
  # A page that drew nothing compresses to almost nothing.
  [ "$(wc -c <"$png")" -gt 20000 ] || fail "$png is nearly empty ($(wc -c <"$png") bytes)"
  echo "page-shots: $png"
}

shot phone 390 1600 light
shot phone 390 1600 dark
shot desktop 1280 1600 light
shot desktop 1280 1600 dark
