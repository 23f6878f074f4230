# Sourced by the scripts that need an X server of their own (bench/measure.sh,
# scripts/title-picture.sh): `own_xvfb SCREEN` starts Xvfb with `-screen 0 SCREEN` (e.g.
# 1024x768x24) and returns once it takes clients. It sets `state` (a scratch folder, removed at
# the end with the server), `xvfb` (the server's pid) and `number` (its display number), and
# stops the server when the script exits. -displayfd tells when the server takes clients;
# -noreset spares each new client the server's reset.
own_xvfb() {
  state=$(mktemp -d)
  mkfifo "$state/ready"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$1" \
    3>"$state/ready" </dev/null >"$state/xvfb.log" 2>&1 &
  xvfb=$!
  trap stop_own_xvfb EXIT
  if ! read -r -t 20 number <"$state/ready"; then
    echo "Xvfb did not start:" >&2
    cat "$state/xvfb.log" >&2
    exit 1
  fi
}

stop_own_xvfb() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$state"
}
