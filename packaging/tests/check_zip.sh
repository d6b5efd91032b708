#!/bin/sh
# The Windows zip (packaging/build-zip.sh): every program of programs.txt
# as NAME.exe and its manual page as NAME.txt, the example configuration
# and the README, nothing else; the text files with CR LF line ends; and
# each program, taken out of the zip, names its version.
# Usage: check_zip.sh BUILD_DIR (a Windows build)
set -u
. "$(dirname "$0")/common.sh"
build=$1
need zip zip
need unzip unzip

out=$(sh "$packaging/build-zip.sh" "$build" 2>&1) || fail "the zip could not be made: $out"
zip=$out
[ -f "$zip" ] || fail "build-zip.sh names no zip: $out"
name=$(basename "$zip" .zip)
expected=$({
  for program in $(programs); do
    echo "$name/$program.exe"
    echo "$name/$program.txt"
  done
  echo "$name/KELBRO-EXAMPLE.CFG"
  echo "$name/README.md"
} | LC_ALL=C sort)
actual=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  printf 'expected:\n%s\nzipped:\n%s\n' "$expected" "$actual" >&2
  fail "the zip's files differ from the expected list"
fi

scratch=$build/packaging/test-scratch/zip
fresh "$scratch"
unzip -q "$zip" -d "$scratch"
for text in "$scratch/$name"/*.txt "$scratch/$name"/*.CFG "$scratch/$name"/*.md; do
  lines=$(wc -l <"$text")
  crlf=$(grep -c "$(printf '\r')\$" "$text")
  [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "$(basename "$text") has lines without CR LF"
done
grep -q 'C:\\BBBS\\LOGS\\' "$scratch/$name/KELBRO-EXAMPLE.CFG" ||
  fail "the example configuration does not name a Windows log folder"
for program in $(programs); do
  version=$(target "$scratch/$name/$program.exe" --version 2>/dev/null | tr -d '\r')
  [ "$version" = "KELBRO 1.5 for BBBS" ] || fail "the zipped $program.exe says '$version'"
done
echo "ok: $(basename "$zip") holds the programs, their manual pages, an example and the README"
