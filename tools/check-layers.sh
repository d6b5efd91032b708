#!/bin/sh
# Checks that the layers of src/ include one way down:
#
#   report -> driver -> screens -> history -> log -> core -> platform
#
# (kelbro-report sits on top: it reads the nodes' configurations as the
# daily run does.)
# A file may include its own folder and the folders below it, never one
# above.  figures, kelbro-report's scan of every figure, stands beside that
# line: it uses the heap and threads, which the nightly programs may not,
# so only report may include it, and it includes only log, core and
# platform:
#
#   report -> figures -> log -> core -> platform
#
# store, the SQLite store of every day's figures, stands above figures: only
# report may include it, and it includes figures and what figures may:
#
#   report -> store -> figures
#
# Tests beside the sources are held to the same rule, and may use the test
# helpers of tests/support/ besides.  Prints every include that breaks
# these rules and exits 1 when there is one.
#
#   tools/check-layers.sh [SOURCE_DIR]
set -eu
cd "${1:-$(dirname "$0")/..}"

rank() {
  case $1 in
    platform) echo 0 ;;
    core) echo 1 ;;
    log) echo 2 ;;
    history) echo 3 ;;
    screens) echo 4 ;;
    driver) echo 5 ;;
    report) echo 6 ;;
    # What figures itself may include: log and the layers below it.  Who may
    # include figures is checked apart, below.
    figures) echo 2 ;;
    # What store may include: figures (checked apart) and the layers below it.
    store) echo 2 ;;
    *) echo "" ;;
  esac
}

bad=0
checked=0
for file in src/*/*.h src/*/*.cpp; do
  [ -e "$file" ] || continue
  layer=${file#src/}
  layer=${layer%%/*}
  own=$(rank "$layer")
  if [ -z "$own" ]; then
    echo "check-layers: $file: the folder $layer is no layer; add it to tools/check-layers.sh" >&2
    bad=$((bad + 1))
    continue
  fi
  checked=$((checked + 1))
  # Quoted includes name a folder of src/; system headers are not ours.
  for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*"/\1/p' "$file"); do
    theirs=$(rank "$included")
    # Tests may use the test helpers of tests/support/.
    case $included:$file in support:*_test.cpp) continue ;; esac
    if [ "$included" = store ]; then
      case $layer in
        store | report) ;;
        *)
          echo "check-layers: $file ($layer) includes from store/, which only report may" >&2
          bad=$((bad + 1))
          ;;
      esac
    elif [ "$included" = figures ]; then
      case $layer in
        figures | report | store) ;;
        *)
          echo "check-layers: $file ($layer) includes from figures/, which only report may" >&2
          bad=$((bad + 1))
          ;;
      esac
    elif [ -z "$theirs" ]; then
      echo "check-layers: $file includes from $included/, which is no layer" >&2
      bad=$((bad + 1))
    elif [ "$theirs" -gt "$own" ]; then
      echo "check-layers: $file ($layer) includes from $included/, a layer above it" >&2
      bad=$((bad + 1))
    fi
  done
done

if [ "$bad" -gt 0 ]; then
  echo "check-layers: $bad includes break the layers" >&2
  exit 1
fi
echo "check-layers: $checked files include only their own layer and those below"
