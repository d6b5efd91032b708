#!/bin/sh
# The store's part of make bench (tools/bench.sh runs it): on the 1 GiB
# log LOG, a first import into a new store on two cores, and the night's
# run of a node whose log gained one day since the store last read it,
# bulletins and web page included, each against `wc -l` of the whole log.
# Usage: sh tools/bench-store.sh REPORT LOG FOLDER
set -eu
report=$1
log=$2
folder=$3
mkdir -p "$folder/bulletins" "$folder/web"
cd "$folder"
# The log without its last day, then with it: the night's new bytes.  Each
# night's run finds the log grown by its day and the store as the last run
# left it, both on disk: the log is cut back and grown again in place, and
# nothing of the preparation is left to write (a log of 1 GiB written anew
# before each run made its few syncs wait for all of it).
last=$(tail -c 400000 "$log" | grep -a -n ' -----' | tail -n 1 | cut -d: -f1)
tail_bytes=$(tail -c 400000 "$log" | tail -n +"$last" | wc -c)
before=$(($(stat -c %s "$log") - tail_bytes))
head -c "$before" "$log" > NODE.LOG
tail -c "$tail_bytes" "$log" > NIGHT.LOG
printf '1\r\n./\r\n./\r\nNODE.LOG\r\nDAILY.ANS\r\nTOPDAYS.ANS\r\n\r\n24\r\n\r\n' > KELBRO.CFG
printf 'node KELBRO.CFG\nstore report.db\nbulletins bulletins\nweb web\n' > report.conf
rm -f report.db report.db-wal report.db-shm
"$report" --report-config report.conf > /dev/null
cp report.db before.db
hyperfine --warmup 1 --runs 5 --export-json store.json \
  --prepare "true" \
  --command-name "wc -l, two cores" "taskset -c 0,1 wc -l '$log' > /dev/null" \
  --prepare "rm -f report.db report.db-wal report.db-shm" \
  --command-name "first import, two cores" \
  "taskset -c 0,1 '$report' --report-config report.conf > /dev/null" \
  --prepare "cp before.db report.db && rm -f report.db-wal report.db-shm && truncate -s $before NODE.LOG && cat NIGHT.LOG >> NODE.LOG && sync" \
  --command-name "a night from the store" \
  "'$report' --report-config report.conf --publish > /dev/null" \
  --prepare "true" \
  --command-name "wc -l" "wc -l '$log' > /dev/null"
figure() {
  grep -o "\"mean\": *[0-9.eE+-]*" store.json | sed 's/.*: *//' | sed -n "$1p"
}
awk -v w2="$(figure 1)" -v i="$(figure 2)" -v n="$(figure 3)" -v w="$(figure 4)" 'BEGIN {
  printf "bench: the store'"'"'s first import %.3f s on two cores: %.2f times wc -l there (target at most 2.5)\n", i, i / w2
  printf "bench: a night'"'"'s run from the store %.3f s: %.2f times wc -l (target at most 0.1)\n", n, n / w
}'
