#!/bin/sh
# The Windows programs as a sysop copies them to the BBS machine: one zip,
# BUILD_DIR/kelbro_VERSION_windows-x86_64.zip, holding every program of
# programs.txt as NAME.exe (static: each runs by itself), its manual page
# as text (NAME.txt), an example configuration and the README, the text
# files with CR LF line ends, as Notepad and the BBS's editors read them.
# Usage: build-zip.sh BUILD_DIR (a Windows build: make windows)
set -eu
packaging=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
for each in zip:zip man:man-db col:bsdextrautils; do
  command -v "${each%%:*}" >/dev/null 2>&1 || {
    echo "build-zip.sh: ${each%%:*} is not installed (Debian package ${each#*:})" >&2
    exit 1
  }
done
version=$(sed -n 's/^#define KELBRO_VERSION "\([^"]*\)".*/\1/p' "$packaging/../src/core/version.h")
name=kelbro_${version}_windows-x86_64
stage=$build/zip/$name
rm -rf "$build/zip" "$build/$name.zip"
mkdir -p "$stage"

# Text with CR LF line ends.
dos() { sed 's/$/\r/'; }

for program in $(grep -v '^#' "$packaging/programs.txt"); do
  [ -f "$build/$program.exe" ] || {
    echo "build-zip.sh: there is no $build/$program.exe (make windows builds it)" >&2
    exit 1
  }
  cp "$build/$program.exe" "$stage/"
  LC_ALL=C MANWIDTH=80 man -l "$packaging/$program.1" 2>/dev/null | col -b | dos >"$stage/$program.txt"
done
# The example configuration with the directories of a Windows node.
sed -e '2s|^[^ ]* *[^(]*|C:\\BBBS\\SCREENS\\          directory for both screen files |' \
  -e '2s| (writable by the timer.s service)||' \
  -e '3s|^[^ ]* *|C:\\BBBS\\LOGS\\             |' "$packaging/kelbro.cfg.example" | dos >"$stage/KELBRO-EXAMPLE.CFG"
dos <"$packaging/../README.md" >"$stage/README.md"
(cd "$build/zip" && zip -q -X -r "$build/$name.zip" "$name")
echo "$build/$name.zip"
