#!/bin/sh
# Installs the Debian packages of a list that are not installed yet.  The
# list holds one package a line, # for remarks, and section lines such as
# [build]; with SECTION words only those sections count, else all of them.
# Installing needs root, or sudo.
#   sh tools/install-packages.sh [LIST [SECTION...]]
set -eu
cd "$(dirname "$0")/.."
list=${1:-.ci/packages}
[ $# -gt 0 ] && shift
sections=" $* "

packages=$(awk -v sections="$sections" '
  { sub(/#.*/, "") }
  $1 ~ /^\[.*\]$/ { section = substr($1, 2, length($1) - 2); next }
  NF && (sections == "  " || index(sections, " " section " ")) { print $1 }
' "$list")
need=""
# dpkg-query, not dpkg -s: a package installed for two architectures
# (libsqlite3-dev and libsqlite3-dev:arm64) is an ambiguous name to dpkg -s.
for pkg in $packages; do
  dpkg-query -W -f='${db:Status-Status}\n' "$pkg" 2>/dev/null | grep -qx installed ||
    need="$need $pkg"
done
[ -n "$need" ] || exit 0
echo "install-packages: installing the Debian packages$need"
if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root=sudo
else
  echo "install-packages: installing them needs root (or sudo): apt-get install$need" >&2
  exit 1
fi
# A package of another architecture (libc6:arm64) needs that architecture
# known to dpkg first, before the update reads its lists.
for pkg in $need; do
  case $pkg in
    *:*)
      arch=${pkg#*:}
      if [ "$arch" != "$(dpkg --print-architecture)" ] &&
        ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        $as_root dpkg --add-architecture "$arch"
      fi
      ;;
  esac
done
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086  # one word per package
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need
