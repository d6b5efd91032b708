#!/bin/sh
# Checks the layout of C++ files against .clang-format.
#
#   tools/check-format.sh [BASE]
#
# With a base (a commit, branch or tag; or KELBRO_FORMAT_BASE), only the C++
# files that differ from it are checked, committed or not; without one, every
# tracked C++ file.  Prints what clang-format would change and exits 1 when a
# file is off; `clang-format -i FILE` puts it right.
set -eu
cd "$(dirname "$0")/.."

base=${1:-${KELBRO_FORMAT_BASE:-}}

# The layout depends on the clang-format version; 14 is the one this tree is
# kept with.
formatter=${CLANG_FORMAT:-}
if [ -z "$formatter" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1; then
      formatter=$candidate
      break
    fi
  done
fi
if [ -z "$formatter" ]; then
  echo "check-format: clang-format not found (Debian package clang-format)" >&2
  exit 1
fi
case $("$formatter" --version) in
  *" version 14."*) ;;
  *) echo "check-format: note: $("$formatter" --version) is not version 14; its layout may differ" >&2 ;;
esac

cpp='*.cpp *.cc *.h *.hpp'
if [ -n "$base" ]; then
  git rev-parse --verify -q "$base^{commit}" >/dev/null || {
    echo "check-format: no such commit: $base" >&2
    exit 1
  }
  # shellcheck disable=SC2086  # the patterns are meant to be split
  files=$(git diff --name-only --diff-filter=ACMR "$base" -- $cpp
    git ls-files --others --exclude-standard -- $cpp)
  what="C++ files changed since $base"
else
  # shellcheck disable=SC2086
  files=$(git ls-files -- $cpp)
  what="tracked C++ files"
fi

checked=0
failed=0
for file in $files; do
  checked=$((checked + 1))
  if ! "$formatter" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - >&2; then
    failed=$((failed + 1))
  fi
done

if [ "$failed" -gt 0 ]; then
  echo "check-format: $failed of $checked $what need clang-format -i" >&2
  exit 1
fi
echo "check-format: $checked $what are formatted"
