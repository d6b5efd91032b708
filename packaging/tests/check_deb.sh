#!/bin/sh
# CPack builds the Debian package; unpacked with dpkg-deb into a scratch
# folder, its program does a whole daily run on a sample log.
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
[ -x "$program" ] || fail "the package holds no usr/bin/kelbro"
# A static program needs nothing; a dynamic one must name its libraries.
case $(file -b "$program") in
  *"dynamically linked"*)
    case $(field Depends) in
      *libc6*) ;;
      *) fail "the dynamic program's package depends on '$(field Depends)', not on libc6" ;;
    esac
    ;;
esac
grep -qx 'ExecStart=/usr/bin/kelbro /etc/kelbro/node%i.cfg' "$root/usr/lib/systemd/system/kelbro@.service" ||
  fail "the packaged service does not run /usr/bin/kelbro"
for file in usr/share/man/man1/kelbro.1 usr/share/doc/kelbro/kelbro.cfg.example \
  usr/lib/systemd/system/kelbro@.timer usr/lib/sysusers.d/kelbro.conf; do
  [ -f "$root/$file" ] || fail "the package holds no $file"
done

# A node's directory with a log whose last day is yesterday.
node=$scratch/node
mkdir -p "$node/logs" "$node/screens"
yesterday=$(date -d yesterday +%F)
if [ -n "$loggen" ]; then
  "$loggen" --seed 7 --size 256K --last-day "$yesterday" --output "$node/logs/NODE2.LOG" ||
    fail "the log generator failed"
else
  # Without the generator: one session of yesterday, written by hand.
  day=$(date -d yesterday +%-d)
  case $day in
    1 | 21 | 31) suffix=st ;;
    2 | 22) suffix=nd ;;
    3 | 23) suffix=rd ;;
    *) suffix=th ;;
  esac
  date_text="$day$suffix $(LC_ALL=C date -d yesterday '+%B, %Y')"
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

console=$(cd "$node" && "$program" | od -An -c)
code=$?
[ $code -eq 0 ] || fail "the packaged kelbro exited with $code:$console"
expected=$(printf '\nKELBRO 1.5 for BBBS\n \376 Reading logfile\n \376 Generating ANSI-file\n \376 Done.\n' |
  od -An -c)
[ "$console" = "$expected" ] || fail "the packaged kelbro printed$console"
for screen in DAILY2.ANS TOPDAYS2.ANS; do
  [ -s "$node/screens/$screen" ] || fail "the run wrote no screens/$screen"
done
grep -q 'Statistic of node 2' "$node/screens/DAILY2.ANS" || fail "DAILY2.ANS is not node 2's daily screen"
[ "$(wc -c <"$node/TOPDAY02.KEL")" -eq 76 ] || fail "the history TOPDAY02.KEL is not 76 bytes"
echo "ok: $(basename "$deb") builds, unpacks and runs"
