#!/bin/sh
# The Windows zip (packaging/build-zip.sh): every program of programs.txt
# as NAME.exe and its manual page as NAME.txt, the example configurations
# of a node and of the report, the nightly batch file for Task Scheduler
# and its task, and the README, nothing else; the text files with CR LF
# line ends; and each program, taken out of the zip, names its version.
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
  echo "$name/REPORT-EXAMPLE.CONF"
  echo "$name/KELBRO-NIGHTLY.BAT"
  echo "$name/KELBRO-TASK.XML"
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
for text in "$scratch/$name"/*.txt "$scratch/$name"/*.CFG "$scratch/$name"/*.CONF \
  "$scratch/$name"/*.BAT "$scratch/$name"/*.md; do
  lines=$(wc -l <"$text")
  crlf=$(grep -c "$(printf '\r')\$" "$text")
  [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "$(basename "$text") has lines without CR LF"
done
grep -q 'C:\\BBBS\\LOGS\\' "$scratch/$name/KELBRO-EXAMPLE.CFG" ||
  fail "the example configuration does not name a Windows log folder"
# The report's configuration names Windows folders only.
report=$scratch/$name/REPORT-EXAMPLE.CONF
grep -q '^node C:\\BBBS\\NODE1\\KELBRO.CFG' "$report" &&
  grep -q '^bulletins C:\\BBBS\\BULLETINS' "$report" && grep -q '^web C:\\BBBS\\WEB' "$report" ||
  fail "REPORT-EXAMPLE.CONF does not name the folders of a Windows BBS"
! grep -n '/etc/\|/var/\|systemd\|service' "$report" ||
  fail "REPORT-EXAMPLE.CONF still speaks of the Linux service"
[ -n "$(tail -n 1 "$report" | tr -d '\r')" ] ||
  fail "REPORT-EXAMPLE.CONF ends in an empty line"
# The nightly batch file runs each node's catch-up, then its daily run, and
# after every node the report, from the programs beside it.
batch=$(tr -d '\r' <"$scratch/$name/KELBRO-NIGHTLY.BAT")
order=$(printf '%s\n' "$batch" | grep -v '^rem' |
  sed -n 's/.*%KELBRO%\(kelbro[a-z-]*\)\.exe.*/\1/p' | tr '\n' ' ')
[ "$order" = "kelbro-backfill kelbro kelbro-report " ] ||
  fail "KELBRO-NIGHTLY.BAT runs '$order'"
printf '%s\n' "$batch" | grep -q '^call :node ' &&
  printf '%s\n' "$batch" | grep -q 'kelbro-backfill.exe" --catch-up' &&
  printf '%s\n' "$batch" | grep -q -- '--report-config "%KELBRO%REPORT.CONF" --publish' ||
  fail "KELBRO-NIGHTLY.BAT does not run the catch-up and the report as the service does"
# Task Scheduler's task: UTF-16 with a byte order mark, as it exports and
# imports them, starting the batch file every day.
need python3 python3
python3 - "$scratch/$name/KELBRO-TASK.XML" <<'PY' || fail "KELBRO-TASK.XML is no task Task Scheduler takes"
import sys
import xml.etree.ElementTree as ElementTree

data = open(sys.argv[1], "rb").read()
assert data.startswith(b"\xff\xfe"), "no UTF-16 byte order mark"
task = ElementTree.fromstring(data.decode("utf-16").encode("utf-8").replace(
    b'encoding="UTF-16"', b'encoding="UTF-8"', 1))
ns = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
assert task.tag == "{%s}Task" % ns["t"]
assert task.find("t:Actions/t:Exec/t:Command", ns).text.endswith("\\KELBRO-NIGHTLY.BAT")
assert task.find("t:Triggers/t:CalendarTrigger/t:ScheduleByDay/t:DaysInterval", ns).text == "1"
assert task.find("t:Settings/t:StartWhenAvailable", ns).text == "true"
PY
for program in $(programs); do
  version=$(target "$scratch/$name/$program.exe" --version 2>/dev/null | tr -d '\r')
  [ "$version" = "KELBRO 1.5 for BBBS" ] || fail "the zipped $program.exe says '$version'"
done
echo "ok: $(basename "$zip") holds the programs, their manual pages, an example and the README"
