#!/bin/sh
# The Debian package: its fields, maintainer scripts, complete file list,
# copyright, changelog and /etc/kelbro README; then, unpacked with dpkg-deb
# into a scratch folder, its kelbro does a whole daily run on a sample log,
# and its kelbro-backfill seeds a new history from the same log.  Checks
# the given .deb, or builds one as `make deb` does, for the architecture
# that KELBRO_DEB_ARCH names (a cross build's; empty: the build machine's).
# CI builds each architecture's package once, before the suites, and names
# its folder in KELBRO_DEB_DIR: the suite's check then takes the package of
# its architecture from there instead of building the same tree again.
# Usage: check_deb.sh BUILD_DIR SCRATCH_DIR [LOG_GENERATOR [DEB]]
set -u
. "$(dirname "$0")/common.sh"
build=$1
scratch=$2
loggen=${3:-}
deb=${4:-}
need dpkg-deb dpkg
need file file

fresh "$scratch"
scratch=$(cd "$scratch" && pwd)
if [ -z "$deb" ] && [ -n "${KELBRO_DEB_DIR:-}" ]; then
  arch=${KELBRO_DEB_ARCH:-$(dpkg --print-architecture)}
  set -- "$KELBRO_DEB_DIR"/kelbro_*_"$arch".deb
  [ $# -eq 1 ] && [ -f "$1" ] || fail "KELBRO_DEB_DIR $KELBRO_DEB_DIR holds no single kelbro_*_$arch.deb"
  deb=$1
  echo "checking the package CI built: $deb"
fi
if [ -z "$deb" ]; then
  sh "$packaging/build-deb.sh" "$scratch/out" ${KELBRO_DEB_ARCH:-} >"$scratch/build-deb.log" 2>&1 ||
    { cat "$scratch/build-deb.log" >&2; fail "the package build failed"; }
  set -- "$scratch"/out/kelbro_*.deb
  [ $# -eq 1 ] && [ -f "$1" ] || fail "the package build made no single kelbro_*.deb in $scratch/out"
  deb=$1
fi
[ -f "$deb" ] || fail "there is no package $deb"

# The version that the programs print is the package's, as debian/changelog
# gives it.
version=$(target "$build/kelbro" --version | sed -n 's/^KELBRO \([^ ]*\) for BBBS$/\1/p')
[ -n "$version" ] || fail "$build/kelbro --version names no version"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kelbro ] || fail "the package is called '$(field Package)'"
[ "$(field Version)" = "$version" ] ||
  fail "the package's version is '$(field Version)', the programs' $version (debian/changelog)"
[ -n "$(field Maintainer)" ] || fail "the package has no maintainer"
# postinst makes the kelbro user with systemd-sysusers.
case $(field Depends) in
  *systemd*sysusers*) ;;
  *) fail "the package depends on '$(field Depends)', nothing that gives systemd-sysusers" ;;
esac

dpkg-deb -e "$deb" "$scratch/control"
for script in postinst prerm postrm; do
  [ -x "$scratch/control/$script" ] || fail "the package has no executable $script"
  sh -n "$scratch/control/$script" || fail "the package's $script is no valid shell script"
done
grep -q 'systemd-sysusers.* kelbro\.conf' "$scratch/control/postinst" ||
  fail "the package's postinst does not make the kelbro user"
[ "$(cat "$scratch/control/conffiles")" = /etc/kelbro/README ] ||
  fail "the package's conffiles are '$(cat "$scratch/control/conffiles")', not /etc/kelbro/README"

# Every file the package holds, and nothing else.
expected=$({
  for program in $(programs); do
    echo "/usr/bin/$program"
    echo "/usr/share/man/man1/$program.1.gz"
  done
  printf '%s\n' \
    /etc/kelbro/README \
    /usr/lib/systemd/system/kelbro@.service \
    /usr/lib/systemd/system/kelbro@.timer \
    /usr/lib/systemd/system/kelbro-report.service \
    /usr/lib/systemd/system/kelbro-report.timer \
    /usr/lib/sysusers.d/kelbro.conf \
    /usr/share/doc/kelbro/README.md.gz \
    /usr/share/doc/kelbro/changelog.gz \
    /usr/share/doc/kelbro/copyright \
    /usr/share/doc/kelbro/kelbro.cfg.example \
    /usr/share/doc/kelbro/report.conf.example
  # The bash completion, under each program's name.
  for program in $(programs); do
    echo "/usr/share/bash-completion/completions/$program"
  done
} | LC_ALL=C sort)
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -tf - | sed -n 's|^\./\(.*[^/]\)$|/\1|p' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  printf 'expected:\n%s\npackaged:\n%s\n' "$expected" "$actual" >&2
  fail "the package's files differ from the expected list"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
completions=$root/usr/share/bash-completion/completions
for program in $(programs); do
  cmp -s "$completions/$program" "$packaging/completion/kelbro" ||
    fail "the package's completion for $program is not packaging/completion/kelbro"
done
doc=$root/usr/share/doc/kelbro
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^kelbro ($version) " ||
  fail "changelog.gz does not begin with version $version"
# Machine-readable, and its licence text is word for word LICENSE's.
head -n 1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file names no Expat (MIT) licence"
licence=$(awk '/^License: Expat$/ { text = ""; body = 1; next }
  body && /^ / { sub(/^ \.?/, ""); text = text $0 "\n"; next }
  { body = 0 }
  END { printf "%s", text }' "$doc/copyright")
[ "$licence" = "$(sed -n '/^Permission is hereby granted/,$p' "$packaging/../LICENSE")" ] ||
  fail "the copyright file's licence text differs from LICENSE"
example=/usr/share/doc/kelbro/kelbro.cfg.example
grep -q "$example" "$root/etc/kelbro/README" || fail "/etc/kelbro/README does not point to $example"
for program in $(programs); do
  [ -x "$root/usr/bin/$program" ] || fail "the package holds no executable usr/bin/$program"
  [ "$(target "$root/usr/bin/$program" --version)" = "KELBRO $version for BBBS" ] ||
    fail "the packaged $program --version says something else than KELBRO $version for BBBS"
  # A static program needs nothing; a dynamic one must name its libraries.
  case $(file -b "$root/usr/bin/$program") in
    *"dynamically linked"*)
      case $(field Depends) in
        *libc6*) ;;
        *) fail "the dynamic $program's package depends on '$(field Depends)', not on libc6" ;;
      esac
      ;;
  esac
done
program=$root/usr/bin/kelbro
backfill=$root/usr/bin/kelbro-backfill
grep -qx 'ExecStart=/usr/bin/kelbro /etc/kelbro/node%i.cfg' "$root/usr/lib/systemd/system/kelbro@.service" ||
  fail "the packaged service does not run /usr/bin/kelbro"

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
  target "$loggen" --seed 7 --size 256K --last-day "$yesterday" --output "$node/logs/NODE2.LOG" ||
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

(cd "$node" && target "$program" >"$scratch/kelbro.out")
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
(cd "$seed" && target "$backfill" >"$scratch/backfill.out")
code=$?
console=$(od -An -c "$scratch/backfill.out")
[ $code -eq 0 ] || fail "the packaged kelbro-backfill exited with $code:$console"
square=$(printf '\376')
iso_yesterday=$(date -d yesterday +%F)
if [ -n "$loggen" ]; then
  count_line=" $square Entered [0-9]* days into the topdays list: [0-9-]* to $iso_yesterday\\."
else
  count_line=" $square Entered 1 day into the topdays list: $iso_yesterday\\."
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
# The last run is yesterday, and the screen's title gives the first day,
# its year in two digits.
set -- $(od -An -tu1 -N6 "$history")
[ "$4 $5 $6" = "$history_date" ] || fail "the seeded history's last run is $4 $5 $6, not $history_date"
since=$(printf '%02d.%02d.%02d' "$1" "$2" $(($3 % 100)))
LC_ALL=C grep -q "since $since are:" "$seed/screens/TOPDAYS2.ANS" ||
  fail "TOPDAYS2.ANS does not show the seeded history since $since"
# The daily run that follows on the same day finds yesterday entered.
(cd "$seed" && target "$program" >"$scratch/kelbro-after.out")
code=$?
console=$(od -An -c "$scratch/kelbro-after.out")
[ $code -eq 0 ] || fail "after the backfill, the packaged kelbro exited with $code:$console"
expected=$(printf '\nKELBRO 1.5 for BBBS\n \376 Reading logfile\n \376 Generating ANSI-file\n \376 Topdays list already generated today.\n \376 Done.\n' |
  od -An -c)
[ "$console" = "$expected" ] || fail "after the backfill, the packaged kelbro printed$console"

# The report's night as its service runs it, from the packaged example
# configuration with the node and the two directories of the scratch folder.
grep -qx 'ExecStart=/usr/bin/kelbro-report --report-config /etc/kelbro/report.conf --publish' \
  "$root/usr/lib/systemd/system/kelbro-report.service" ||
  fail "the packaged report service does not run /usr/bin/kelbro-report"
mkdir -p "$scratch/bulletins" "$scratch/web"
sed -e '/^node /d' -e "s|^bulletins .*|bulletins $scratch/bulletins|" -e "s|^web .*|web $scratch/web|" \
  -e "s|^store .*|store $scratch/report.db|" \
  "$root/usr/share/doc/kelbro/report.conf.example" >"$scratch/report.conf"
echo "node $node/KELBRO.CFG" >>"$scratch/report.conf"
(cd "$node" && target "$root/usr/bin/kelbro-report" --report-config "$scratch/report.conf" --publish \
  >"$scratch/report.out" 2>&1)
code=$?
[ $code -eq 0 ] && [ ! -s "$scratch/report.out" ] ||
  fail "the packaged kelbro-report exited with $code: $(cat "$scratch/report.out")"
[ "$(ls "$scratch/bulletins" | tr '\n' ' ')" = "CALLERS.ANS HOURS.ANS LAST30.ANS LASTCALL.ANS RECORDS.ANS TOPBBS.ANS " ] ||
  fail "the report wrote the bulletins $(ls "$scratch/bulletins" | tr '\n' ' ')"
grep -q 'Statistic of node 2' "$scratch/bulletins/RECORDS.ANS" || fail "RECORDS.ANS is not node 2's"
grep -q '<h2>Node 2</h2>' "$scratch/web/index.html" || fail "the web page shows no node 2"
echo "ok: $(basename "$deb") holds what it should, runs kelbro, seeds a history with kelbro-backfill and writes the report's pictures"
