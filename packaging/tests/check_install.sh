#!/bin/sh
# `cmake --install` puts exactly the expected files in place, under DESTDIR
# and the prefix given at install time, both programs run, and the service
# names the installed kelbro.  Usage: check_install.sh BUILD_DIR SCRATCH_DIR
set -u
. "$(dirname "$0")/common.sh"
build=$1
scratch=$2
need cmake cmake

# check_prefix PREFIX: install with DESTDIR and --prefix PREFIX.
check_prefix() {
  prefix=$1
  root=$scratch/root
  fresh "$root"
  DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "cmake --install --prefix $prefix failed"; }

  expected=$({
    for program in $(programs); do
      echo "$prefix/bin/$program"
      echo "$prefix/share/man/man1/$program.1"
    done
    printf '%s\n' \
      "$prefix/lib/systemd/system/kelbro@.service" \
      "$prefix/lib/systemd/system/kelbro@.timer" \
      "$prefix/lib/systemd/system/kelbro-report.service" \
      "$prefix/lib/systemd/system/kelbro-report.timer" \
      "$prefix/lib/sysusers.d/kelbro.conf" \
      "$prefix/share/doc/kelbro/kelbro.cfg.example" \
      "$prefix/share/doc/kelbro/report.conf.example"
  } | LC_ALL=C sort)
  actual=$(cd "$root" && find . -type f | sed 's|^\.||' | LC_ALL=C sort)
  if [ "$actual" != "$expected" ]; then
    printf 'expected:\n%s\ninstalled:\n%s\n' "$expected" "$actual" >&2
    fail "the installed files under prefix $prefix differ from the expected list"
  fi

  for program in $(programs); do
    [ -x "$root$prefix/bin/$program" ] || fail "$prefix/bin/$program is not executable"
    version=$(target "$root$prefix/bin/$program" --version) ||
      fail "the installed $program --version failed"
    [ "$version" = "KELBRO 1.5 for BBBS" ] || fail "the installed $program says '$version'"
  done

  exec_line=$(grep '^ExecStart=' "$root$prefix/lib/systemd/system/kelbro@.service")
  [ "$exec_line" = "ExecStart=$prefix/bin/kelbro /etc/kelbro/node%i.cfg" ] ||
    fail "the installed service has '$exec_line'"
  exec_line=$(grep '^ExecStart=' "$root$prefix/lib/systemd/system/kelbro-report.service")
  [ "$exec_line" = "ExecStart=$prefix/bin/kelbro-report --report-config /etc/kelbro/report.conf --publish" ] ||
    fail "the installed report service has '$exec_line'"
  echo "ok: install under prefix $prefix"
}

fresh "$scratch"
check_prefix /usr
check_prefix /opt/kelbro
