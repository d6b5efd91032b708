#!/bin/sh
# The cross builds that CI runs after the native suite, each with Debian's
# cross compiler and the whole test suite run on an emulator:
#   1. 64-bit ARM Linux: make arm64, every test under qemu-aarch64
#      (make test-arm64), and the arm64 .deb from the same packaging,
#      checked by lintian.
# Emulated, the programs run many times slower than on a real board: the
# times of these runs say nothing of the programs' speed, which `make
# bench` measures natively.
# What it needs is installed from .ci/packages when it is missing.
set -eu
cd "$(dirname "$0")/.."

step() { printf '\n== %s\n' "$*"; }

sh tools/install-packages.sh .ci/packages

step "64-bit ARM Linux: cross build"
make arm64

step "64-bit ARM Linux: the test suite under qemu-aarch64"
make test-arm64

step "64-bit ARM Linux: the arm64 .deb, and lintian on it"
make deb-arm64
set -- build-arm64/kelbro_*_arm64.deb
lintian --fail-on error,warning "$1"
echo "lintian: no error, no warning in $1"

step "cross builds passed"
