# Sourced by tools/page-shots.sh: headless_chromium ARGS... runs Debian's
# chromium headless with ARGS on a new, empty profile (removed after), with
# no network at all: every host name resolves to nothing, and nothing that
# chromium would fetch for itself (updates, sync, QUIC probes) is tried.
headless_chromium() {
  profile=$(mktemp -d)
  # Chromium's sandbox needs an unprivileged user; as root it must be off.
  sandbox=""
  [ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
  # shellcheck disable=SC2086  # no word or one
  chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" $sandbox \
    --host-resolver-rules='MAP * ~NOTFOUND' --hide-scrollbars "$@"
  code=$?
  rm -rf "$profile"
  return $code
}
