#!/usr/bin/env bash
# Stops the X server that start_xvfb.sh started.
# Usage: stop_xvfb.sh DIR
set -uo pipefail
dir=$1
[ -f "$dir/pid" ] || exit 0
pid=$(cat "$dir/pid")
kill "$pid" 2>/dev/null
# Gone, or a zombie that its new parent has not reaped yet.
for _ in $(seq 100); do
  state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
  [[ -z $state || $state == Z* ]] && break
  sleep 0.05
done
rm -f "$dir/pid" "$dir/display"
