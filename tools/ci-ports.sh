#!/bin/sh
# The cross builds that CI runs after the native suite, each with Debian's
# cross compiler and the whole test suite run on an emulator:
#   1. 64-bit ARM Linux: make arm64, the arm64 .deb from the same
#      packaging, checked by lintian, every test under qemu-aarch64 (make
#      test-arm64), and both scans on their NEON path against the plain one.
#   2. Windows on x86-64: make windows (the programs and their zip), and
#      every test that Windows has under wine (make test-windows).
# Emulated, the programs run many times slower than on a real board: the
# times of these runs say nothing of the programs' speed, which `make
# bench` measures natively.
# What it needs is installed from .ci/packages when it is missing.
set -eu
cd "$(dirname "$0")/.."

. tools/ci-steps.sh

sh tools/install-packages.sh .ci/packages build test ci

step "64-bit ARM Linux: cross build"
make arm64

# The arm64 .deb comes before the suite, whose package check (packaging.deb)
# takes it instead of building the same tree a second time.
step "64-bit ARM Linux: the arm64 .deb, and lintian on it"
make deb-arm64
set -- build-arm64/kelbro_*_arm64.deb
lintian --fail-on error,warning "$1"
echo "lintian: no error, no warning in $1"

step "64-bit ARM Linux: the test suite under qemu-aarch64"
KELBRO_DEB_DIR="$PWD/build-arm64" make test-arm64

# The programs take the fastest search the processor runs; on ARM that is
# the NEON path, and it must give what the plain search gives.
step "64-bit ARM Linux: both scans take their NEON path and agree with the plain one"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
qemu-aarch64 build-arm64/kelbro-loggen --seed 7 --size 1M --output "$work/NODE.LOG"
for option in "" --all-days; do
  scan=${option:-the daily scan}
  # shellcheck disable=SC2086  # no word, or one
  qemu-aarch64 build-arm64/kelbro-scan $option "$work/NODE.LOG" >"$work/fastest" 2>"$work/method"
  # shellcheck disable=SC2086
  qemu-aarch64 build-arm64/kelbro-scan --method plain $option "$work/NODE.LOG" >"$work/plain" 2>/dev/null
  if [ "$(cat "$work/method")" != "kelbro-scan: 16-byte vectors" ] ||
    ! cmp -s "$work/fastest" "$work/plain"; then
    cat "$work/method" "$work/fastest" "$work/plain" >&2
    echo "ci-ports: the ARM build's $scan does not take NEON or disagrees with the plain search" >&2
    exit 1
  fi
  echo "$scan: $(cat "$work/method"), as the plain search: $(head -n 1 "$work/plain")"
done

step "Windows: cross build and zip"
make windows

step "Windows: the test suite under wine"
make test-windows

step "cross builds passed"
step_times
