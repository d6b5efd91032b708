#!/bin/sh
# make bench: times a daily run of kelbro, a backfill of the whole history
# with kelbro-backfill and kelbro-report's summary (every day's figures; with
# --callers its callers too) on a generated 1 GiB log against `wc -l` on the
# same file, side by side in one hyperfine run, then each scan alone with
# every search method (kelbro-scan), and reports the programs' peak memory
# on a 1 MiB and on the 1 GiB log.
# Usage: sh tools/bench.sh [BUILD_DIR]
#
# The logs are generated once into BUILD_DIR/bench/ and made again only when
# the date has moved on (their last day must be yesterday).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
caller=bench
. "$root/tools/programs.sh"
scan=$build/kelbro-scan
[ -x "$scan" ] || { echo "bench: $scan is missing; run make first" >&2; exit 2; }

sh "$root/tools/install-packages.sh" "$root/.ci/packages" bench

bench=$build/bench
mkdir -p "$bench/logs"
yesterday=$(date -d yesterday +%F)

# One run folder per log, each with its configuration, screens and history.
make_log() {
  name=$1
  size=$2
  log=$bench/logs/$name.LOG
  if [ ! -f "$log" ] || [ "$(cat "$bench/logs/$name.day" 2>/dev/null)" != "$yesterday" ]; then
    echo "bench: generating the $size log $log"
    "$loggen" --seed 1 --size "$size" --last-day "$yesterday" --output "$log"
    echo "$yesterday" > "$bench/logs/$name.day"
  fi
  mkdir -p "$bench/$name"
  cat > "$bench/$name/KELBRO.CFG" <<EOF
1
./
../logs/
$name.LOG
DAILY.ANS
TOPDAYS.ANS

24

EOF
}
make_log SMALL 1M
make_log BIG 1G
big_log=$bench/logs/BIG.LOG

echo "bench: warming the page cache"
cat "$big_log" > /dev/null
cat "$big_log" > /dev/null

# The nightly run writes the bulletins and the web page, with the glibc
# setting that packaging/systemd/kelbro-report.service gives it.
service_tunables=$(sed -n 's/^Environment=GLIBC_TUNABLES=//p' "$root/packaging/systemd/kelbro-report.service")
mkdir -p "$bench/BIG/bulletins" "$bench/BIG/web"

# Deleting the history before each run makes every run do the whole job,
# the history update included; the backfill then enters every day.  The
# top-days screen goes too: a new history beside one that lists days is
# refused as a run from the wrong directory.
hyperfine --warmup 2 --runs 10 \
  --prepare "rm -f '$bench/BIG/TOPDAY01.KEL' '$bench/BIG/TOPDAYS.ANS'" \
  --export-json "$bench/hyperfine.json" \
  --command-name kelbro "cd '$bench/BIG' && '$kelbro' > /dev/null" \
  --command-name kelbro-backfill "cd '$bench/BIG' && '$backfill' > /dev/null" \
  --command-name "wc -l" "wc -l '$big_log' > /dev/null" \
  --command-name kelbro-report "cd '$bench/BIG' && '$report' > /dev/null" \
  --command-name "kelbro-report --callers" "cd '$bench/BIG' && '$report' --callers 10 > /dev/null" \
  --command-name "kelbro-report, nightly" \
  "cd '$bench/BIG' && GLIBC_TUNABLES=$service_tunables '$report' --ansi bulletins --html web > /dev/null"

# The n-th "mean" (or "min") in the export, in the order of the commands.
figure() {
  grep -o "\"$1\": *[0-9.eE+-]*" "$bench/hyperfine.json" | sed 's/.*: *//' | sed -n "$2p"
}
echo
awk -v k="$(figure mean 1)" -v b="$(figure mean 2)" -v w="$(figure mean 3)" 'BEGIN {
  printf "bench: kelbro %.3f s, wc -l %.3f s: kelbro takes %.2f times as long as wc -l (target at most 1.0)\n", k, w, k / w
  printf "bench: kelbro-backfill %.3f s: %.2f times wc -l (target at most 1.3)\n", b, b / w
}'
awk -v r="$(figure mean 4)" -v c="$(figure mean 5)" -v w="$(figure mean 3)" 'BEGIN {
  printf "bench: kelbro-report %.3f s, with its callers %.3f s: %.2f and %.2f times wc -l (target at most 1.2)\n", r, c, r / w, c / w
}'
awk -v n="$(figure mean 6)" -v w="$(figure mean 3)" 'BEGIN {
  printf "bench: kelbro-report --ansi --html as the service runs it %.3f s: %.2f times wc -l (target at most 1.2; 1.5 on two cores)\n", n, n / w
}'

# The store: a first import, and a night's run from it.
echo
sh "$root/tools/bench-store.sh" "$report" "$big_log" "$bench/STORE"

# The views as a node's runs after its first one give them, from the store
# that run left (the log unchanged, so nothing is new to read), on two
# cores: the packaged service's runs are these.
store=$bench/STORE
hyperfine --warmup 2 --runs 10 --export-json "$bench/store-views.json" \
  --command-name "wc -l, two cores" "taskset -c 0,1 wc -l '$big_log' > /dev/null" \
  --command-name "summary from the store" \
  "cd '$store' && taskset -c 0,1 '$report' --report-config report.conf > /dev/null" \
  --command-name "callers from the store" \
  "cd '$store' && taskset -c 0,1 '$report' --report-config report.conf --callers 10 > /dev/null" \
  --command-name "bulletins and page from the store" \
  "cd '$store' && taskset -c 0,1 '$report' --report-config report.conf --publish > /dev/null"
view_figure() {
  grep -o '"mean": *[0-9.eE+-]*' "$bench/store-views.json" | sed 's/.*: *//' | sed -n "$1p"
}
awk -v w="$(view_figure 1)" -v s="$(view_figure 2)" -v c="$(view_figure 3)" -v n="$(view_figure 4)" 'BEGIN {
  printf "bench: from the store on two cores, the summary %.2f, --callers 10 %.2f, --ansi --html %.2f times wc -l there\n", s / w, c / w, n / w
}'

# Each scan alone with each search method; a method the processor lacks
# gives way to the fastest it has, as kelbro-scan tells on standard error.
echo
echo "bench: each scan with each method ($("$scan" --method vector64 "$bench/logs/SMALL.LOG" 2>&1 >/dev/null | sed 's/kelbro-scan: //') is the widest here)"
day=$(cat "$bench/logs/BIG.day")
hyperfine --warmup 1 --runs 5 --export-json "$bench/methods.json" \
  --command-name "wc -l" "wc -l '$big_log' > /dev/null" \
  --command-name "daily, plain" "'$scan' --method plain --day $day '$big_log' > /dev/null 2>&1" \
  --command-name "daily, 16-byte" "'$scan' --method vector16 --day $day '$big_log' > /dev/null 2>&1" \
  --command-name "daily, 32-byte" "'$scan' --method vector32 --day $day '$big_log' > /dev/null 2>&1" \
  --command-name "daily, 64-byte" "'$scan' --method vector64 --day $day '$big_log' > /dev/null 2>&1" \
  --command-name "all days, plain" "'$scan' --all-days --method plain '$big_log' > /dev/null 2>&1" \
  --command-name "all days, 16-byte" "'$scan' --all-days --method vector16 '$big_log' > /dev/null 2>&1" \
  --command-name "all days, 32-byte" "'$scan' --all-days --method vector32 '$big_log' > /dev/null 2>&1" \
  --command-name "all days, 64-byte" "'$scan' --all-days --method vector64 '$big_log' > /dev/null 2>&1"

# The highest of five runs: a single reading varies by a page or two.
peak_memory() {
  for run in 1 2 3 4 5; do
    rm -f "$bench/$2/TOPDAY01.KEL"
    (cd "$bench/$2" && /usr/bin/time -v "$1" 2>&1 >/dev/null) |
      sed -n 's/.*Maximum resident set size (kbytes): *//p'
  done | sort -n | tail -n 1
}
for program in "$kelbro" "$backfill" "$report"; do
  small_kib=$(peak_memory "$program" SMALL)
  big_kib=$(peak_memory "$program" BIG)
  echo "bench: $(basename "$program") peak memory ${small_kib} KiB on the 1 MiB log," \
    "${big_kib} KiB on the 1 GiB log, difference $((big_kib - small_kib)) KiB"
done
echo "bench: (kelbro's target: under 4096 KiB, the same within 64 KiB)"
rm -f "$bench/BIG/TOPDAY01.KEL" "$bench/SMALL/TOPDAY01.KEL"
