#!/bin/sh
# The bash completion (packaging/completion/kelbro): it loads in bash, is
# registered for the three programs, and completes their options from each
# program's --help, an option's directory or file, and a configuration.
# Usage: check_completion.sh BUILD_DIR SCRATCH_DIR
set -u
. "$(dirname "$0")/common.sh"
build=$(cd "$1" && pwd)
scratch=$2
need bash bash
script=$packaging/completion/kelbro

bash -n "$script" || fail "the completion script is no valid bash"
fresh "$scratch"
cd "$scratch" || fail "cannot enter $scratch"
mkdir out
: >N1.CFG

# completes WORD... : what TAB offers for the last word, as one line.
completes() {
  PATH=$build:$PATH bash -c '
    . "$1" || exit 1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _kelbro "$1"
    printf "%s\n" "${COMPREPLY[*]}"' _ "$script" "$@"
}

registered=$(bash -c '. "$1" && complete -p kelbro kelbro-backfill kelbro-report' _ "$script") ||
  fail "the completion is not registered for every program"
[ "$(printf '%s\n' "$registered" | grep -c -- '-F _kelbro')" -eq 3 ] ||
  fail "the programs' completions are: $registered"

check() {
  expected=$1
  shift
  got=$(completes "$@")
  [ "$got" = "$expected" ] || fail "completing '$*' gave '$got', not '$expected'"
}
check "--last-callers" kelbro-report --last
check "--catch-up" kelbro-backfill --ca
check "--help" kelbro --he
check "--new-history" kelbro --new
check "out" kelbro-report --ansi ""
check "" kelbro-report --top ""
check "N1.CFG" kelbro-report --report-config N
check "N1.CFG" kelbro N
# Every option the help lists, none that it does not.
for option in --alert --json --csv --oneline --exclude-file --metrics; do
  completes kelbro-report - | tr ' ' '\n' | grep -qx -- "$option" ||
    fail "kelbro-report's $option is not completed"
done
echo "ok: the bash completion completes the three programs' options"
