# Shared by the packaging checks (sourced).  A missing tool is a failure,
# not a skip: CI installs every one of them (.ci/run).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# need TOOL PACKAGE
need() {
  command -v "$1" >/dev/null 2>&1 || fail "$1 is not installed (Debian package $2)"
}

# target PROGRAM [ARGUMENT...]: runs a program of the build's target.  A
# cross build's programs run under its emulator, which the build names in
# KELBRO_RUN for these checks ("qemu-aarch64 -L ..." for ARM); natively
# KELBRO_RUN is empty and the program runs as it is.
target() {
  # shellcheck disable=SC2086  # the emulator's words
  ${KELBRO_RUN:-} "$@"
}

# fresh DIR: an empty directory, whatever an earlier run left there.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
}

# The packaging folder, and the programs it ships, one a line (programs.txt).
packaging=$(cd "$(dirname "$0")/.." && pwd)
programs() {
  grep -v '^#' "$packaging/programs.txt"
}
