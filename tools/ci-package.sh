#!/bin/sh
# The Debian package checks that CI runs after `make test`:
#   1. `make deb` builds the package as a sysop would (.ci/run has built it
#      already, before the suites);
#   2. lintian finds no error and no warning in it;
#   3. unpacked, its programs run a night of a node (packaging/tests/check_deb.sh);
#   4. its whole life, install to purge, in a throwaway root, with and
#      without a running systemd (packaging/tests/check_lifecycle.sh).
# Needs root (the last step mounts and chroots) and the build directory of
# `make test`, whose log generator the third step uses.
set -eu
cd "$(dirname "$0")/.."
build=${BUILD:-build}

. tools/ci-steps.sh

# .ci/run builds the package before the suites, whose package check takes
# it too (KELBRO_DEB_DIR); alone, this script builds it.
if [ -n "${KELBRO_DEB_DIR:-}" ]; then
  set -- "$KELBRO_DEB_DIR"/kelbro_*_"$(dpkg --print-architecture)".deb
else
  step "make deb"
  make deb BUILD="$build"
  set -- "$build"/kelbro_*.deb
fi
deb=$1

step "lintian --fail-on error,warning $deb"
# lintian's every tag, to the information level, goes to the log; only
# errors and warnings fail.
lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no error, no warning"

step "the packaged programs"
sh packaging/tests/check_deb.sh "$build" "$build/ci-package/deb" "$build/kelbro-loggen" "$deb"

step "install, enable two timers, upgrade, remove, purge"
sh packaging/tests/check_lifecycle.sh "$deb" "$build/ci-package/lifecycle"
step_times
