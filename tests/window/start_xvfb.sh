#!/usr/bin/env bash
# Starts the one X server of a window test run and writes its display number to DIR/display.
# Usage: start_xvfb.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"
rm -f "$dir/display" "$dir/pid" "$dir/ready"
mkfifo "$dir/ready"
# -displayfd writes the display number once the server accepts clients; -noreset spares every
# new client the server's reset.
setsid Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 \
  3>"$dir/ready" </dev/null >"$dir/xvfb.log" 2>&1 &
echo $! >"$dir/pid"
if ! read -r -t 20 number <"$dir/ready"; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
rm -f "$dir/ready"
echo "$number" >"$dir/display"
echo "Xvfb on :$number"
