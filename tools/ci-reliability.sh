#!/bin/sh
# Reliability checks that CI runs after `make test`:
#   1. the whole test suite built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (make asan);
#   2. a replay of the committed fuzz corpus and a short fuzz of every target
#      (make fuzz-smoke);
#   3. full daily runs and backfills under valgrind memcheck, which must show
#      no error and no byte definitely lost.
# What it needs is installed from .ci/packages when it is missing.
set -eu
cd "$(dirname "$0")/.."

. tools/ci-steps.sh

sh tools/install-packages.sh .ci/packages build test ci

step "test suite under ASan and UBSan"
make asan

step "fuzz corpus replay and smoke"
make fuzz-smoke

# valgrind follows the heap of a dynamically linked program only.
step "daily runs and backfills under valgrind"
build=build-valgrind
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELBRO_STATIC=OFF \
  -DKELBRO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
  --target kelbro kelbro-backfill kelbro-loggen
kelbro=$(pwd)/$build/kelbro
backfill=$(pwd)/$build/kelbro-backfill
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/kelbro-loggen" --seed 7 --size 4M --output "$work/NODE.LOG"
printf '1\r\n\r\n\r\nNODE.LOG\r\nDAILY.ANS\r\nTOP.ANS\r\n\r\n18\r\n\r\n' >"$work/KELBRO.CFG"

# One run of PROGRAM under valgrind in the scratch folder: the program must
# end with exit code 0, and memcheck must count no error; with
# --errors-for-leak-kinds=definite a byte definitely lost counts as one.
#   memcheck LABEL PROGRAM [ARGUMENT...]
memcheck() {
  label=$1
  program=$2
  shift 2
  log="$work/$label.memcheck"
  status=0
  (cd "$work" && valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    --log-file="$log" "$program" "$@" >"$work/$label.console") || status=$?
  echo "$label run: exit code $status;" \
    "$(grep -E 'ERROR SUMMARY|definitely lost|All heap blocks' "$log" | sed 's/^==[0-9]*== //' | tr '\n' ' ')"
  if [ "$status" -ne 0 ] || ! grep -q 'ERROR SUMMARY: 0 errors' "$log" ||
    grep 'definitely lost:' "$log" | grep -vq 'definitely lost: 0 bytes'; then
    cat "$work/$label.console" "$log" >&2
    echo "ci-reliability: the $label run failed under valgrind" >&2
    exit 1
  fi
}

# A new history, then one from an earlier day that is rewritten, then the
# same day again, which leaves it alone.
memcheck first-run "$kelbro"
printf '\001\001\144\002\001\144' >"$work/TOPDAY01.KEL"
head -c 70 /dev/zero >>"$work/TOPDAY01.KEL"
memcheck rewrite "$kelbro" KELBRO.CFG
memcheck same-day "$kelbro"

# A backfill for a second node on the same log, from no history: it enters
# every day of the log before today.  Run again, the history it wrote is up
# to date and nothing more is entered.  The console tells which it did.
printf '2\r\n\r\n\r\nNODE.LOG\r\nDAILY2.ANS\r\nTOP2.ANS\r\n\r\n18\r\n\r\n' >"$work/NODE2.CFG"
expect_console() {
  if ! grep -q "$2" "$work/$1.console"; then
    cat "$work/$1.console" >&2
    echo "ci-reliability: the $1 run did not print \"$2\"" >&2
    exit 1
  fi
}
memcheck backfill-new "$backfill" NODE2.CFG
expect_console backfill-new 'Entered [1-9][0-9]* days into the topdays list: '
[ -f "$work/TOPDAY02.KEL" ] || { echo "ci-reliability: the backfill wrote no history" >&2; exit 1; }
memcheck backfill-up-to-date "$backfill" NODE2.CFG
expect_console backfill-up-to-date 'Entered 0 days into the topdays list\.'

step "reliability checks passed"
step_times
