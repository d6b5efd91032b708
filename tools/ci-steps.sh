# shellcheck shell=sh
# The step headings of the CI scripts (sourced).  Each heading says how
# long CI has run so far, and the steps and their start times go to a list
# (KELBRO_CI_STEPS) from which .ci/run prints how long each step took: where
# CI's time goes shows in every log.  Run alone, a script starts its own
# clock and list.
if [ -z "${KELBRO_CI_START:-}" ]; then
  KELBRO_CI_START=$(date +%s)
  KELBRO_CI_STEPS=$(mktemp "${TMPDIR:-/tmp}/kelbro-ci-steps.XXXXXX")
  ci_steps_own=yes
else
  ci_steps_own=""
fi
export KELBRO_CI_START KELBRO_CI_STEPS

# step TITLE: a heading, with the time since CI began.
step() {
  now=$(date +%s)
  elapsed=$((now - KELBRO_CI_START))
  printf '\n== %s  [at %dm%02ds]\n' "$*" $((elapsed / 60)) $((elapsed % 60))
  printf '%s %s\n' "$now" "$*" >>"$KELBRO_CI_STEPS"
}

# step_times: each step's seconds, from its heading to the next (the last
# to now), and the whole, by the script that started the clock; then the
# list is gone.
step_times() {
  if [ -z "$ci_steps_own" ] || [ ! -f "$KELBRO_CI_STEPS" ]; then
    return 0
  fi
  printf '\n== the steps and their seconds\n'
  awk -v now="$(date +%s)" -v start="$KELBRO_CI_START" '
    { at[NR] = $1; sub(/^[0-9]+ /, ""); title[NR] = $0 }
    END {
      at[NR + 1] = now
      for (i = 1; i <= NR; i++) printf "%6d  %s\n", at[i + 1] - at[i], title[i]
      printf "%6d  in all\n", now - start
    }' "$KELBRO_CI_STEPS"
  rm -f "$KELBRO_CI_STEPS"
}
