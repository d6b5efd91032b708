#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for SECONDS seconds
# (default 60), starting from the committed corpus.  New inputs go to a
# scratch corpus, so the committed one stays small.
#   sh tools/fuzz.sh [SECONDS]        fuzz every target
#   sh tools/fuzz.sh --replay         only run the committed corpus
set -eu
cd "$(dirname "$0")/.."
build=build-fuzz
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is needed for the fuzzers (Debian package clang)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DKELBRO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"

for target in fuzz/corpus/*/; do
  name=$(basename "$target")
  binary="$build/fuzz_$name"
  [ -x "$binary" ] || { echo "no fuzz target for corpus $name" >&2; exit 1; }
  dict=""
  [ -f "fuzz/$name.dict" ] && dict="-dict=fuzz/$name.dict"
  if [ "${1:-}" = "--replay" ]; then
    echo "== replaying the $name corpus"
    "$binary" -runs=0 $dict "$target"
  else
    seconds=${1:-60}
    scratch="$build/corpus-$name"
    mkdir -p "$scratch"
    echo "== fuzzing $name for $seconds s"
    "$binary" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 $dict "$scratch" "$target"
  fi
done
