#!/bin/sh
# CPack builds the Debian package; unpacked with dpkg-deb into a scratch
# folder, its kelbro does a whole daily run on a sample log, and its
# kelbro-backfill seeds a new history from the same log.
# Usage: check_deb.sh BUILD_DIR SCRATCH_DIR [LOG_GENERATOR]
set -u
. "$(dirname "$0")/common.sh"
build=$1
scratch=$2
loggen=${3:-}
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file

fresh "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
set -- "$scratch"/out/kelbro_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single kelbro_*.deb in $scratch/out"
deb=$1

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kelbro ] || fail "the package is called '$(field Package)'"
[ "$(field Version)" = 1.5 ] || fail "the package's version is '$(field Version)'"
[ -n "$(field Maintainer)" ] || fail "the package has no maintainer"

dpkg-deb -e "$deb" "$scratch/control"
[ -x "$scratch/control/postinst" ] || fail "the package has no executable postinst"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/kelbro
backfill=$root/usr/bin/kelbro-backfill
for each in "$program" "$backfill"; do
  [ -x "$each" ] || fail "the package holds no usr/bin/$(basename "$each")"
  # A static program needs nothing; a dynamic one must name its libraries.
  case $(file -b "$each") in
    *"dynamically linked"*)
      case $(field Depends) in
        *libc6*) ;;
        *) fail "the dynamic $(basename "$each")'s package depends on '$(field Depends)', not on libc6" ;;
      esac
      ;;
  esac
done
grep -qx 'ExecStart=/usr/bin/kelbro /etc/kelbro/node%i.cfg' "$root/usr/lib/systemd/system/kelbro@.service" ||
  fail "the packaged service does not run /usr/bin/kelbro"
for file in usr/share/man/man1/kelbro.1 usr/share/man/man1/kelbro-backfill.1 \
  usr/share/doc/kelbro/kelbro.cfg.example \
  usr/lib/systemd/system/kelbro@.timer usr/lib/sysusers.d/kelbro.conf; do
  [ -f "$root/$file" ] || fail "the package holds no $file"
done

# A node's directory with a log whose last day is yesterday.
node=$scratch/node
mkdir -p "$node/logs" "$node/screens"
yesterday=$(date -d yesterday +%F)
# Yesterday as the log writes it, and as the history keeps it: day, month
# and years since 1900.
day=$(date -d yesterday +%-d)
case $day in
  1 | 21 | 31) suffix=st ;;
  2 | 22) suffix=nd ;;
  3 | 23) suffix=rd ;;
  *) suffix=th ;;
esac
date_text="$day$suffix $(LC_ALL=C date -d yesterday '+%B, %Y')"
history_date="$day $(date -d yesterday +%-m) $(($(date -d yesterday +%Y) - 1900))"
if [ -n "$loggen" ]; then
  "$loggen" --seed 7 --size 256K --last-day "$yesterday" --output "$node/logs/NODE2.LOG" ||
    fail "the log generator failed"
else
  # Without the generator: one session of yesterday, written by hand.
  printf '%s\r\n' \
    "10:00 CONNECT 14400/ARQ/V42BIS" \
    "10:00 $date_text" \
    "10:01 Login: Ada Example" \
    "10:20 Downloaded: FILE.ZIP" \
    "10:42 Logout: Ada Example" \
    "10:42 ----------------" >"$node/logs/NODE2.LOG"
fi
# The packaged example configuration, remarks and all, with its two
# directories moved into the scratch folder.
sed -e '2s|^[^ ]*|screens/|' -e '3s|^[^ ]*|logs/|' \
  "$root/usr/share/doc/kelbro/kelbro.cfg.example" >"$node/KELBRO.CFG"

(cd "$node" && "$program" >"$scratch/kelbro.out")
code=$?
console=$(od -An -c "$scratch/kelbro.out")
[ $code -eq 0 ] || fail "the packaged kelbro exited with $code:$console"
expected=$(printf '\nKELBRO 1.5 for BBBS\n \376 Reading logfile\n \376 Generating ANSI-file\n \376 Done.\n' |
  od -An -c)
[ "$console" = "$expected" ] || fail "the packaged kelbro printed$console"
for screen in DAILY2.ANS TOPDAYS2.ANS; do
  [ -s "$node/screens/$screen" ] || fail "the run wrote no screens/$screen"
done
grep -q 'Statistic of node 2' "$node/screens/DAILY2.ANS" || fail "DAILY2.ANS is not node 2's daily screen"
[ "$(wc -c <"$node/TOPDAY02.KEL")" -eq 76 ] || fail "the history TOPDAY02.KEL is not 76 bytes"

# A node with no history yet, seeded from the same log by the packaged
# backfill; its last day is yesterday, so the count line ends with it.
seed=$scratch/seed
mkdir -p "$seed/screens"
sed -e '2s|^[^ ]*|screens/|' -e '3s|^[^ ]*|../node/logs/|' \
  "$root/usr/share/doc/kelbro/kelbro.cfg.example" >"$seed/KELBRO.CFG"
(cd "$seed" && "$backfill" >"$scratch/backfill.out")
code=$?
console=$(od -An -c "$scratch/backfill.out")
[ $code -eq 0 ] || fail "the packaged kelbro-backfill exited with $code:$console"
square=$(printf '\376')
if [ -n "$loggen" ]; then
  count_line=" $square Entered [0-9]* days into the topdays list: [^ ].* to $date_text\\."
else
  count_line=" $square Entered 1 day into the topdays list: $date_text\\."
fi
{
  [ "$(wc -l <"$scratch/backfill.out")" -eq 6 ] &&
    [ "$(head -n 3 "$scratch/backfill.out")" = "$(printf '\nKELBRO 1.5 for BBBS\n \376 Reading logfile')" ] &&
    sed -n 4p "$scratch/backfill.out" | LC_ALL=C grep -qx "$count_line" &&
    [ "$(tail -n 2 "$scratch/backfill.out")" = "$(printf ' \376 Generating ANSI-file\n \376 Done.')" ]
} || fail "the packaged kelbro-backfill printed$console"
history=$seed/TOPDAY02.KEL
[ -f "$history" ] && [ "$(wc -c <"$history")" -eq 76 ] ||
  fail "kelbro-backfill wrote no 76-byte history TOPDAY02.KEL"
# The last run is yesterday, and the screen's title gives the first day.
set -- $(od -An -tu1 -N6 "$history")
[ "$4 $5 $6" = "$history_date" ] || fail "the seeded history's last run is $4 $5 $6, not $history_date"
since=$(printf '%02d.%02d.%02d' "$1" "$2" "$3")
LC_ALL=C grep -q "since $since are:" "$seed/screens/TOPDAYS2.ANS" ||
  fail "TOPDAYS2.ANS does not show the seeded history since $since"
# The daily run that follows on the same day finds yesterday entered.
(cd "$seed" && "$program" >"$scratch/kelbro-after.out")
code=$?
console=$(od -An -c "$scratch/kelbro-after.out")
[ $code -eq 0 ] || fail "after the backfill, the packaged kelbro exited with $code:$console"
expected=$(printf '\nKELBRO 1.5 for BBBS\n \376 Reading logfile\n \376 Generating ANSI-file\n \376 Topdays list already generated today.\n \376 Done.\n' |
  od -An -c)
[ "$console" = "$expected" ] || fail "after the backfill, the packaged kelbro printed$console"
echo "ok: $(basename "$deb") builds, unpacks, runs kelbro and seeds a history with kelbro-backfill"
