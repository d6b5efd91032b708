#!/bin/sh
# Installs the Debian packages of a list (one a line, # for remarks) that are
# not installed yet.  CI runs it with .ci/packages; it needs root.
#   sh tools/install-packages.sh [LIST]
set -eu
cd "$(dirname "$0")/.."
list=${1:-.ci/packages}

need=""
for pkg in $(sed -e 's/#.*//' "$list"); do
  dpkg -s "$pkg" >/dev/null 2>&1 || need="$need $pkg"
done
[ -n "$need" ] || exit 0
echo "install-packages:$need"
# A package of another architecture (libc6:arm64) needs that architecture
# known to dpkg first, before the update reads its lists.
for pkg in $need; do
  case $pkg in
    *:*)
      arch=${pkg#*:}
      if [ "$arch" != "$(dpkg --print-architecture)" ] &&
        ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        dpkg --add-architecture "$arch"
      fi
      ;;
  esac
done
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086  # one word per package
apt-get install -y -qq --no-install-recommends $need
