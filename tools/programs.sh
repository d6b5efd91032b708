# Sourced by tools/demo.sh and tools/bench.sh with `caller` set to the
# script's name and `root` to the checkout: finds the built kelbro,
# kelbro-backfill, kelbro-report and kelbro-loggen in the build directory given as $1
# (default build), and stops when one is missing.
build=${1:-build}
case $build in
  /*) ;;
  *) build=$root/$build ;;
esac
kelbro=$build/kelbro
backfill=$build/kelbro-backfill
report=$build/kelbro-report
loggen=$build/kelbro-loggen
for program in "$kelbro" "$backfill" "$report" "$loggen"; do
  if [ ! -x "$program" ]; then
    echo "$caller: $program is missing; run make first" >&2
    exit 2
  fi
done
