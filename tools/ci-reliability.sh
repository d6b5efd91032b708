#!/bin/sh
# Reliability checks that CI runs after `make test`:
#   1. the whole test suite built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (make asan);
#   2. a replay of the committed fuzz corpus and a short fuzz of every target
#      (make fuzz-smoke);
#   3. full daily runs under valgrind memcheck, which must show no error and
#      no byte definitely lost.
# Installs what it needs (as root, Debian packages) when it is missing.
set -eu
cd "$(dirname "$0")/.."

step() { printf '\n== %s\n' "$*"; }

need=""
for pkg in clang libclang-rt-14-dev valgrind; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need="$need $pkg"
done
if [ -n "$need" ]; then
  step "installing$need"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086  # one word per package
  apt-get install -y -qq --no-install-recommends $need
fi

step "test suite under ASan and UBSan"
make asan

step "fuzz corpus replay and smoke"
make fuzz-smoke

# valgrind follows the heap of a dynamically linked program only.
step "daily runs under valgrind"
build=build-valgrind
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELBRO_STATIC=OFF \
  -DKELBRO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target kelbro kelbro-loggen
kelbro=$(pwd)/$build/kelbro
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/kelbro-loggen" --seed 7 --size 4M --output "$work/NODE.LOG"
printf '1\r\n\r\n\r\nNODE.LOG\r\nDAILY.ANS\r\nTOP.ANS\r\n\r\n18\r\n\r\n' >"$work/KELBRO.CFG"

# One run under valgrind in the scratch folder: the program must end with
# exit code 0, and memcheck must count no error; with
# --errors-for-leak-kinds=definite a byte definitely lost counts as one.
memcheck() {
  label=$1
  shift
  log="$work/$label.memcheck"
  status=0
  (cd "$work" && valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    --log-file="$log" "$kelbro" "$@" >"$work/$label.console") || status=$?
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
memcheck first-run
printf '\001\001\144\002\001\144' >"$work/TOPDAY01.KEL"
head -c 70 /dev/zero >>"$work/TOPDAY01.KEL"
memcheck rewrite KELBRO.CFG
memcheck same-day

step "reliability checks passed"
