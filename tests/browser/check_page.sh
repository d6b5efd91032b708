#!/bin/sh
# The web page of a fixed log in headless chromium: a screenshot at a
# phone's width and a desktop's, light and dark, each of its size and not
# blank, and nothing written to the browser's console; tidy finds no fault
# in its HTML; the DOM the browser built from the page holds every figure
# the page was written with.
# Usage: check_page.sh BUILD_DIR SCRATCH_DIR
set -u
build=$(cd "$1" && pwd)
scratch=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v chromium >/dev/null 2>&1 || fail "chromium is not installed (Debian package chromium)"
rm -rf "$scratch"
mkdir -p "$scratch/logs" "$scratch/web"
"$build/kelbro-loggen" --seed 1 --size 2M --last-day 2026-12-19 --output "$scratch/logs/NODE1.LOG" ||
  fail "the log generator failed"
"$build/kelbro-loggen" --seed 2 --size 1M --last-day 2026-12-19 --output "$scratch/logs/NODE2.LOG" ||
  fail "the log generator failed"
for node in 1 2; do
  printf '%s\r\n' "$node" "" "logs/" "NODE$node.LOG" "DAILY$node.ANS" "TOP$node.ANS" - 18 - \
    >"$scratch/NODE$node.CFG"
done
cp "$root/tests/golden/daily_busy_day.ans" "$scratch/DAILY1.ANS"
(cd "$scratch" && "$build/kelbro-report" --html web --today 2026-12-20 NODE1.CFG NODE2.CFG) ||
  fail "kelbro-report --html failed"

# The HTML by a validator.  tidy 5.6 does not yet know that a <div> may
# group a <dt> with its <dd> inside a <dl>, as HTML now allows; it warns
# about each such group, and those warnings alone are let pass.
command -v tidy >/dev/null 2>&1 || fail "tidy is not installed (Debian package tidy)"
tidy -errors -quiet "$scratch/web/index.html" >"$scratch/tidy.txt" 2>&1
[ $? -lt 2 ] || { cat "$scratch/tidy.txt" >&2; fail "tidy finds errors in the page"; }
if grep -v -e 'Warning: missing <dd>$' -e 'Warning: missing </div> before <dt>$' \
  -e 'Warning: inserting implicit <dl>$' -e 'Warning: missing </dl> before </div>$' \
  "$scratch/tidy.txt" >"$scratch/tidy-other.txt"; then
  cat "$scratch/tidy-other.txt" >&2
  fail "tidy warns about the page"
fi

sh "$root/tools/page-shots.sh" "$scratch/web/index.html" "$scratch/shots" || exit 1

# The browser's own reading of the page: every figure it was written with.
profile=$(mktemp -d)
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
chromium --headless --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$profile" $sandbox \
  --host-resolver-rules='MAP * ~NOTFOUND' --dump-dom "file://$scratch/web/index.html" \
  >"$scratch/dom.html" 2>"$profile.log" || { cat "$profile.log" >&2; fail "chromium --dump-dom failed"; }
rm -rf "$profile" "$profile.log"
written=$(grep -o 'data-key="[a-zA-Z]*">[0-9,%]*<' "$scratch/web/index.html")
read_back=$(grep -o 'data-key="[a-zA-Z]*">[0-9,%]*<' "$scratch/dom.html")
[ -n "$written" ] || fail "the page holds no figures"
[ "$written" = "$read_back" ] || fail "the browser's DOM holds other figures than the page"
echo "ok: the page renders at a phone's and a desktop's width, light and dark, and its DOM holds its $(echo "$written" | wc -l) figures"
