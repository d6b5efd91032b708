#!/bin/sh
# The Windows programs as a sysop copies them to the BBS machine: one zip,
# BUILD_DIR/kelbro_VERSION_windows-x86_64.zip, holding every program of
# programs.txt as NAME.exe (static: each runs by itself), its manual page
# as text (NAME.txt), an example configuration of a node and of the
# report, the nightly batch file and its Task Scheduler task, and the
# README, the text files with CR LF line ends, as Notepad and the BBS's
# editors read them.
# Usage: build-zip.sh BUILD_DIR (a Windows build: make windows)
set -eu
packaging=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
for each in zip:zip man:man-db col:bsdextrautils iconv:libc-bin; do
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
# The report's configuration with the folders of a Windows BBS, as the
# nightly batch file reads it beside the programs.  The Windows build has
# no store, so its paragraph goes, and the empty line before it.
sed -e '1,3c\
# REPORT.CONF: what KELBRO-NIGHTLY.BAT has kelbro-report write each night\
# (kelbro-report.txt); copy this file to REPORT.CONF beside the programs.\
# One setting a line: its name, then its value to the end of the line.' \
  -e 's|^node /etc/kelbro/node\([0-9]\)\.cfg|node C:\\BBBS\\NODE\1\\KELBRO.CFG|' \
  -e 's|; the$|.|' -e '/^# service may write here/d' \
  -e 's|^bulletins /var/lib/kelbro/bulletins|bulletins C:\\BBBS\\BULLETINS|' \
  -e 's|^web /var/lib/kelbro/web|web C:\\BBBS\\WEB|' \
  -e 's|/etc/kelbro/exclude.txt|C:\\KELBRO\\EXCLUDE.TXT|' \
  -e '/^# The store of every day/,/^store /d' \
  "$packaging/report.conf.example" | sed '${/^$/d;}' | dos >"$stage/REPORT-EXAMPLE.CONF"
# The nightly run for Task Scheduler, and its task to import: Task
# Scheduler's own files are UTF-16 with a byte order mark.
dos <"$packaging/windows/kelbro-nightly.bat" >"$stage/KELBRO-NIGHTLY.BAT"
{
  printf '\377\376'
  sed '1s/encoding="UTF-8"/encoding="UTF-16"/' "$packaging/windows/kelbro-task.xml" | dos |
    iconv -f UTF-8 -t UTF-16LE
} >"$stage/KELBRO-TASK.XML"
dos <"$packaging/../README.md" >"$stage/README.md"
(cd "$build/zip" && zip -q -X -r "$build/$name.zip" "$name")
echo "$build/$name.zip"
