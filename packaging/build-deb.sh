#!/bin/sh
# Builds the Debian package the Debian way, with dpkg-buildpackage and the
# debian/ folder at the root (debian/rules says why), and leaves
# kelbro_VERSION_ARCH.deb in BUILD_DIR.  dpkg-buildpackage builds in the
# source tree and writes the package beside it, so it works on a copy of
# the sources in BUILD_DIR/deb: the checkout, shared with others, gets no
# build products.  With ARCH (arm64) the package is cross-built for that
# architecture with Debian's cross compiler.
# Usage: build-deb.sh BUILD_DIR [ARCH]
set -eu
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
for each in dpkg-buildpackage:dpkg-dev dh:debhelper cmake:cmake; do
  command -v "${each%%:*}" >/dev/null 2>&1 || {
    echo "build-deb.sh: ${each%%:*} is not installed (Debian package ${each#*:})" >&2
    exit 1
  }
done
native=$(dpkg --print-architecture)
arch=${2:-$native}
cross=""
if [ "$arch" != "$native" ]; then
  cross="-a $arch"
  gnu=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
  command -v "$gnu-g++" >/dev/null 2>&1 || {
    echo "build-deb.sh: $gnu-g++ is not installed (Debian package g++-$gnu)" >&2
    exit 1
  }
  # dpkg-shlibdeps takes the package's dependencies from the target's own C
  # and C++ libraries, as on a machine of that architecture.
  for library in libc6 libstdc++6; do
    dpkg -s "$library:$arch" >/dev/null 2>&1 || {
      echo "build-deb.sh: $library:$arch is not installed (dpkg --add-architecture $arch, then the package $library:$arch)" >&2
      exit 1
    }
  done
fi

stage=$build/deb
rm -rf "$stage" "$build"/kelbro_*_"$arch".deb
mkdir -p "$stage/kelbro"
# The sources as git sees them, committed or not, without what it ignores
# (build directories above all); a tree without git is copied whole.
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source" && git ls-files --cached --others --exclude-standard |
    while IFS= read -r file; do
      if [ -e "$file" ]; then printf '%s\n' "$file"; fi
    done | tar -cf - --no-recursion -T -)
else
  (cd "$source" && tar -cf - --exclude=./.git --exclude='./build*' .)
fi | tar -xf - -C "$stage/kelbro"

echo "building the Debian package (log: $stage/build.log)"
# On every core, and with no debug symbols package: the sysop's node
# machine has no use for one.
jobs=$(nproc 2>/dev/null || echo 2)
if ! (cd "$stage/kelbro" &&
  # shellcheck disable=SC2086  # no word, or two
  DEB_BUILD_OPTIONS="parallel=$jobs noddebs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage $cross -b -us -uc) \
  >"$stage/build.log" 2>&1; then
  tail -n 40 "$stage/build.log" >&2
  echo "build-deb.sh: dpkg-buildpackage failed; the whole log is $stage/build.log" >&2
  exit 1
fi
set -- "$stage"/kelbro_*_"$arch".deb
[ $# -eq 1 ] && [ -f "$1" ] || {
  echo "build-deb.sh: dpkg-buildpackage made no single kelbro_*_$arch.deb in $stage" >&2
  exit 1
}
mv "$1" "$build/"
echo "$build/${1##*/}"
