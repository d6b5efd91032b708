#!/bin/sh
# The package's whole life on a Debian system, as a sysop lives it: install,
# two nodes set up and their timers enabled, the same package installed
# again (an upgrade), removal, purge.  After each step the state is what it
# should be, every maintainer script succeeded, and at the end no unit link
# and no file the sysop did not make is left behind.
#
# The root is a throwaway overlay over this machine's own root: dpkg,
# systemctl, systemd-sysusers and the packages the .deb depends on are the
# system's real ones, and the overlay's upper layer holds exactly what the
# cycle changed, which is how a stray file is found.  The cycle runs twice:
# with no systemd running, as in a container or a chroot, where the scripts
# must neither fail nor call it; and with one running, where stand-ins for
# systemctl and deb-systemd-invoke record what the scripts ask of it.
#
# Needs root (mounts, chroot, dpkg) and a machine without the package.
# Usage: check_lifecycle.sh DEB SCRATCH_DIR
set -u
. "$(dirname "$0")/common.sh"
deb=$1
scratch=$2
need dpkg dpkg
need systemctl systemd
need chroot coreutils
need setpriv util-linux
[ "$(id -u)" -eq 0 ] || fail "the install cycle needs root"
[ -f "$deb" ] || fail "there is no package $deb"
if dpkg-query -W -f '${Status}' kelbro 2>/dev/null | grep -qv not-installed; then
  fail "kelbro is installed on this machine; the cycle needs a machine without it"
fi

# Every mount goes when the check ends, however it ends.
mounts=""
unmount_all() {
  for mount in $mounts; do umount "$mount" 2>/dev/null || umount -l "$mount"; done
  mounts=""
}
trap unmount_all EXIT
trap 'exit 1' HUP INT TERM
mount_at() { # mount_at DIR MOUNT-ARGUMENTS...
  dir=$1
  shift
  mount "$@" "$dir" || fail "mount $* $dir failed"
  mounts="$dir $mounts"
}

# in_root COMMAND...: runs a command in the throwaway root, as root, with a
# plain environment.
in_root() {
  chroot "$root" /usr/bin/env -i LC_ALL=C DEBIAN_FRONTEND=noninteractive \
    PATH=/run/stand-ins:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# What the scripts ask of a running systemd in each step; with none
# running, nothing.  The removal stops both enabled nodes' timers and any run
# of theirs in progress, and not the masked node 4.
expected_calls() { # expected_calls MODE STEP
  [ "$1" = running ] || return 0
  case $2 in
    remove) echo "deb-systemd-invoke stop kelbro@2.timer kelbro@2.service kelbro@3.timer kelbro@3.service" ;;
  esac
  echo "systemctl --system daemon-reload"
}

# What dpkg prints of its own, and systemd-sysusers as it makes the user;
# any other line is a maintainer script's complaint, even one that did not
# fail the step.
dpkg_lines="^(Selecting previously unselected package kelbro\.|\(Reading database \.\.\. .*\
|Preparing to unpack /run/kelbro\.deb \.\.\.|Unpacking kelbro \(.*\) (over \(.*\) )?\.\.\.\
|Setting up kelbro \(.*\) \.\.\.|Processing triggers for man-db \(.*\) \.\.\.\
|Removing kelbro \(.*\) \.\.\.|Purging configuration files for kelbro \(.*\) \.\.\.\
|Creating (group|user) 'kelbro' .*\
|dpkg: warning: while removing kelbro, directory '/etc/kelbro' not empty so not removed)\$"

# dpkg_step MODE STEP DPKG-ARGUMENTS...: one dpkg run in the root, which
# must succeed quietly, with the calls to systemd the step should make.
dpkg_step() {
  mode=$1
  step=$2
  shift 2
  : >"$root/run/kelbro-calls"
  in_root dpkg "$@" >"$work/$step.log" 2>&1 ||
    { cat "$work/$step.log" >&2; fail "$mode: $step: dpkg $* failed"; }
  said=$(grep -Ev "$dpkg_lines" "$work/$step.log")
  [ -z "$said" ] || fail "$mode: $step: dpkg or a script said$(printf '\n%s' "$said")"
  calls=$(cat "$root/run/kelbro-calls")
  [ "$calls" = "$(expected_calls "$mode" "$step")" ] ||
    fail "$mode: $step: the scripts called$(printf '\n%s' "$calls")
instead of$(printf '\n%s' "$(expected_calls "$mode" "$step")")"
}

# status_is MODE STEP STATUS: dpkg's word on the package; a purged one it
# may forget altogether.
status_is() {
  status=$(in_root dpkg-query -W -f '${Status}' kelbro 2>/dev/null)
  [ "$status" = "$3" ] || { [ "$3" = purged ] && [ -z "$status" ]; } ||
    fail "$1: after $2, dpkg says the package is '$status', not '$3'"
}

# The links under /etc/systemd/system that point to the package's units.
unit_links() {
  find "$root/etc/systemd/system" -type l -lname '*/kelbro@.*' | sed "s|^$root||" | LC_ALL=C sort
}

# Yesterday's one session in node 2's log, as BBBS writes it.
write_log() {
  day=$(date -d yesterday +%-d)
  case $day in
    1 | 21 | 31) suffix=st ;;
    2 | 22) suffix=nd ;;
    3 | 23) suffix=rd ;;
    *) suffix=th ;;
  esac
  printf '%s\r\n' \
    "10:00 CONNECT 14400/ARQ/V42BIS" \
    "10:00 $day$suffix $(LC_ALL=C date -d yesterday '+%B, %Y')" \
    "10:01 Login: Ada Example" \
    "10:42 Logout: Ada Example" \
    "10:42 ----------------" >"$1"
}

# The files that the sysop makes and the package must never remove.
sysop_files="
/etc/kelbro/node2.cfg
/etc/kelbro/node3.cfg
/srv/bbs/logs/NODE2.LOG
/etc/systemd/system/kelbro@4.timer
/etc/systemd/system/kelbro@.service.d/screens.conf
"
make_sysop_files() {
  example=$root/usr/share/doc/kelbro/kelbro.cfg.example
  install -m 644 "$example" "$root/etc/kelbro/node2.cfg"
  sed -e '1s/^2 /3 /' -e '4,6s/2\./3./' "$example" >"$root/etc/kelbro/node3.cfg"
  mkdir -p "$root/srv/bbs/logs"
  write_log "$root/srv/bbs/logs/NODE2.LOG"
  # A node taken out of service, and screens kept in a folder of the BBS.
  systemctl --root="$root" --quiet mask kelbro@4.timer || fail "systemctl --root mask failed"
  mkdir -p "$root/etc/systemd/system/kelbro@.service.d"
  printf '[Service]\nReadWritePaths=/srv/bbs/screens\n' \
    >"$root/etc/systemd/system/kelbro@.service.d/screens.conf"
}

# What else the cycle may leave in the upper layer: the records of dpkg and
# of the man page index, and the kelbro user, which Debian keeps.
system_records='^/(var/lib/dpkg/(status(-old)?|lock(-frontend)?|triggers/[A-Za-z]+)|var/log/dpkg\.log|var/cache/man/.*|etc/(passwd|group|shadow|gshadow)-?|etc/\.pwd\.lock)$'

# leftovers: whatever the upper layer holds that the cycle may not leave:
# any file, link or deletion outside the lists above, and any folder that
# the machine did not have, unless a sysop's file is in it.
leftovers() {
  (cd "$upper" && find . -mindepth 1 \( -type d -printf 'd /%P\n' \) -o -printf 'f /%P\n') |
    while read -r kind path; do
      if [ "$kind" = d ]; then
        [ -d "$path" ] && continue
        for file in $sysop_files; do
          case $file in "$path"/*) continue 2 ;; esac
        done
      else
        for file in $sysop_files; do
          [ "$file" = "$path" ] && continue 2
        done
        printf '%s\n' "$path" | grep -Eq "$system_records" && continue
      fi
      echo "$path"
    done
}

# cycle MODE: the whole life in a fresh root, with systemd "running" or not.
cycle() {
  mode=$1
  work=$scratch/$mode
  mkdir -p "$work/layers"
  # The layers live in memory, so the overlay works whatever this machine's
  # own file system is, and vanish with it.
  mount_at "$work/layers" -t tmpfs tmpfs
  upper=$work/layers/upper
  root=$work/root
  mkdir -p "$upper" "$work/layers/work" "$root"
  mount_at "$root" -t overlay overlay -o "lowerdir=/,upperdir=$upper,workdir=$work/layers/work"
  mount_at "$root/dev" --bind /dev
  mount_at "$root/proc" -t proc proc
  # A /run of its own, empty as at boot: whether systemd runs there is the
  # mode's choice, not this machine's.  It holds the test's own files too.
  mount_at "$root/run" -t tmpfs tmpfs
  [ "$mode" = running ] && mkdir -p "$root/run/systemd/system"

  # Stand-ins that record what the scripts ask of systemd, ahead of the
  # real tools on the scripts' PATH.
  mkdir "$root/run/stand-ins"
  for tool in systemctl deb-systemd-invoke; do
    printf '#!/bin/sh\necho "%s $*" >>/run/kelbro-calls\n' "$tool" >"$root/run/stand-ins/$tool"
    chmod 755 "$root/run/stand-ins/$tool"
  done
  cp "$deb" "$root/run/kelbro.deb"

  dpkg_step "$mode" install --install /run/kelbro.deb
  status_is "$mode" install "install ok installed"
  account=$(in_root getent passwd kelbro) || fail "$mode: the install made no user kelbro"
  case $account in
    kelbro:x:*:*:*:/var/lib/kelbro:/usr/sbin/nologin) ;;
    *) fail "$mode: the user kelbro is '$account'" ;;
  esac
  [ -f "$root/etc/kelbro/README" ] || fail "$mode: the install made no /etc/kelbro/README"

  # The sysop sets up nodes 2 and 3 and enables their timers, without a
  # running systemd as the README says; node 2 has a night behind it.
  make_sysop_files
  systemctl --root="$root" --quiet enable kelbro@2.timer kelbro@3.timer ||
    fail "$mode: systemctl --root enable failed"
  enabled=$(unit_links)
  [ "$enabled" = "$(printf '%s\n' /etc/systemd/system/timers.target.wants/kelbro@2.timer \
    /etc/systemd/system/timers.target.wants/kelbro@3.timer)" ] ||
    fail "$mode: enabling nodes 2 and 3 made the links$(printf '\n%s' "$enabled")"
  # Node 2's night as the packaged service runs it: its commands, in its
  # working directory, as the user kelbro, in the folders that its
  # StateDirectory= makes.
  in_root install -d -o kelbro -g kelbro /var/lib/kelbro/node2 /var/lib/kelbro/screens
  service=$root/usr/lib/systemd/system/kelbro@.service
  night=$({
    sed -n 's/^WorkingDirectory=/cd /p' "$service"
    sed -n -e 's/^ExecStartPre=-\{0,1\}//p' -e 's/^ExecStart=//p' "$service"
  } | sed 's/%i/2/g' | paste -sd '&' - | sed 's/&/ \&\& /g')
  in_root setpriv --reuid=kelbro --regid=kelbro --clear-groups sh -c "$night" >"$work/night.log" 2>&1 ||
    { cat "$work/night.log" >&2; fail "$mode: node 2's night as user kelbro failed: $night"; }
  for file in node2/TOPDAY02.KEL screens/DAILY2.ANS screens/TOPDAYS2.ANS; do
    [ -s "$root/var/lib/kelbro/$file" ] || fail "$mode: node 2's night wrote no /var/lib/kelbro/$file"
  done

  # An upgrade keeps the nodes' timers enabled and their histories.
  dpkg_step "$mode" upgrade --install /run/kelbro.deb
  status_is "$mode" upgrade "install ok installed"
  [ "$(unit_links)" = "$enabled" ] || fail "$mode: the upgrade changed the links to$(printf '\n%s' "$(unit_links)")"
  [ -s "$root/var/lib/kelbro/node2/TOPDAY02.KEL" ] || fail "$mode: the upgrade lost node 2's history"

  # Removal disables the timers and keeps the configuration and the histories.
  dpkg_step "$mode" remove --remove kelbro
  status_is "$mode" remove "deinstall ok config-files"
  [ -z "$(unit_links)" ] || fail "$mode: the removal left the links$(printf '\n%s' "$(unit_links)")"
  for gone in /usr/bin/kelbro /usr/lib/systemd/system/kelbro@.timer /usr/lib/sysusers.d/kelbro.conf; do
    [ ! -e "$root$gone" ] || fail "$mode: the removal left $gone"
  done
  for kept in /etc/kelbro/README /var/lib/kelbro/node2/TOPDAY02.KEL; do
    [ -e "$root$kept" ] || fail "$mode: the removal took $kept, which only a purge may"
  done

  # Purge takes the histories, the conffile and the links, even one that a
  # removal without these scripts would have left; the sysop's files and
  # the user stay.
  ln -s /lib/systemd/system/kelbro@.timer "$root/etc/systemd/system/timers.target.wants/kelbro@5.timer"
  dpkg_step "$mode" purge --purge kelbro
  status_is "$mode" purge purged
  [ -z "$(unit_links)" ] || fail "$mode: the purge left the links$(printf '\n%s' "$(unit_links)")"
  [ ! -e "$root/var/lib/kelbro" ] || fail "$mode: the purge left /var/lib/kelbro"
  [ ! -e "$root/etc/kelbro/README" ] || fail "$mode: the purge left /etc/kelbro/README"
  in_root getent passwd kelbro >/dev/null || fail "$mode: the purge removed the user kelbro"
  for file in $sysop_files; do
    [ -e "$root$file" ] || [ -L "$root$file" ] || fail "$mode: the purge removed the sysop's $file"
  done
  audit=$(in_root dpkg --audit)
  [ -z "$audit" ] || fail "$mode: dpkg --audit reports$(printf '\n%s' "$audit")"

  dangling=$(cd "$upper" && find . -type l -printf '/%P\n' | while read -r link; do
    in_root test -e "$link" || echo "$link -> $(readlink "$root$link")"
  done)
  [ -z "$dangling" ] || fail "$mode: the cycle left dangling links:$(printf '\n%s' "$dangling")"
  left=$(leftovers)
  [ -z "$left" ] || fail "$mode: the cycle left behind:$(printf '\n%s' "$left")"
  unmount_all
  echo "ok: $mode: install, two timers enabled, upgrade, remove and purge leave only the sysop's files"
}

mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
# A run that was killed may have left its mounts behind: never delete
# through them.
for mount in $(awk -v dir="$scratch/" 'index($2, dir) == 1 { print $2 }' /proc/self/mounts | sort -r); do
  umount -l "$mount"
done
rm -rf --one-file-system "$scratch"
mkdir -p "$scratch"
cycle offline
cycle running
