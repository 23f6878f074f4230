#!/usr/bin/env bash
# Stops the X server that start_xvfb.sh started.
# Usage: stop_xvfb.sh DIR
set -uo pipefail
dir=$1
[ -f "$dir/pid" ] || exit 0
pid=$(cat "$dir/pid")
kill "$pid" 2>/dev/null
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
rm -f "$dir/pid" "$dir/display"
