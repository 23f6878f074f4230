#!/usr/bin/env bash
# Measures the real game window under an X server of its own (Xvfb) and prints a table of
# figures next to what each is compared with. Nothing here fails on a slow machine: a missed
# target is reported, and the exit code is 0 unless a measurement could not be made.
#
# Usage: bench/measure.sh [--soak] [BUILD_DIR]
#   BUILD_DIR defaults to build (configured with the window and the benchmarks, for example
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo). The script builds the three
#   targets it needs there and nothing else.
#   --soak adds the long runs (about 16 minutes): resident memory once a minute for 10
#   minutes on the help screen and over the whole five-minute countdown at the prompt.
set -euo pipefail
cd "$(dirname "$0")/.."

soak=0
build=build
for arg in "$@"; do
  case $arg in
    --soak) soak=1 ;;
    -*) echo "usage: bench/measure.sh [--soak] [BUILD_DIR]" >&2; exit 2 ;;
    *) build=$arg ;;
  esac
done

cmake --build "$build" -j "$(nproc)" --target halvane bare_window x_probe >/dev/null
game=$build/app/halvane
bare=$build/bench/bare_window
probe=$build/bench/x_probe

# Our own X server: -displayfd tells when it takes clients, -noreset spares each new client
# the server's reset.
state=$(mktemp -d)
mkfifo "$state/ready"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 \
  3>"$state/ready" </dev/null >"$state/xvfb.log" 2>&1 &
xvfb=$!
stop_server() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$state"
}
trap stop_server EXIT
if ! read -r -t 20 number <"$state/ready"; then
  echo "Xvfb did not start:" >&2
  cat "$state/xvfb.log" >&2
  exit 1
fi
export HALVANE_TEST_DISPLAY=:$number

# value KEY LINE: the value of KEY=... in a line of x_probe's output.
value() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$2"; }
# verdict FIGURE LIMIT: "met" when FIGURE <= LIMIT.
verdict() { awk -v f="$1" -v l="$2" 'BEGIN { print (f <= l) ? "met" : "MISSED" }'; }
row() { printf '| %s | %s | %s | %s |\n' "$@"; }

seconds=20
echo "Measuring on $(nproc) cores, Xvfb :$number, $seconds s per CPU figure..." >&2
pair=$("$probe" pair "$seconds" "$game" "$bare")
at_prompt=$("$probe" cpu "$seconds" "$xvfb" prompt "$game")
bare_run=$("$probe" cpu "$seconds" "$xvfb" bare "$bare")
declare -A waiting
for screen in help coffee end; do
  waiting[$screen]=$("$probe" cpu "$seconds" "$xvfb" "$screen" "$game")
done
launch=$("$probe" launch 20 3 "$game")
bare_launch=$("$probe" launch 20 1 "$bare")
latency=$("$probe" latency 40 "$game")

ratio=$(value ratio "$pair")
goal=$(awk -v r="$ratio" 'BEGIN { print (r <= 0.8) ? "goal 0.8 met" : "goal 0.8 not met" }')

echo
row "figure" "measured" "compared with" "target"
row "---" "---" "---" "---"
row "CPU at the prompt, ${seconds} s, side by side with the bare window" \
  "$(value game_cpu_pct "$pair") % of a core" \
  "bare window, same ${seconds} s: $(value bare_cpu_pct "$pair") % of a core" \
  "ratio ${ratio}: $(verdict "$ratio" 1.0) (at most 1.0), $goal"
row "CPU at the prompt, ${seconds} s, alone" "$(value program_cpu_pct "$at_prompt") % of a core" \
  "bare window alone, the next ${seconds} s: $(value program_cpu_pct "$bare_run") % of a core" "-"
row "X server's CPU, alone at the prompt" "$(value xserver_cpu_pct "$at_prompt") % of a core" \
  "with the bare window alone: $(value xserver_cpu_pct "$bare_run") % of a core" "-"
for screen in help coffee end; do
  cpu=$(value program_cpu_pct "${waiting[$screen]}")
  row "CPU on a waiting screen ($screen), ${seconds} s" "${cpu} % of a core" \
    "X server: $(value xserver_cpu_pct "${waiting[$screen]}") %" "$(verdict "$cpu" 0.5) (at most 0.5 %)"
done
row "launch to the introduction's first frame, median of 20" "$(value median_ms "$launch") ms" \
  "range $(value min_ms "$launch")-$(value max_ms "$launch") ms; bare window's first frame: median $(value median_ms "$bare_launch") ms" \
  "$(verdict "$(value median_ms "$launch")" 200) (at most 200 ms)"
row "key to echo at the prompt, 40 keys" \
  "median $(value median_ms "$latency") ms, p95 $(value p95_ms "$latency") ms" \
  "floor 33 to 67 ms (median 50); range $(value min_ms "$latency")-$(value max_ms "$latency") ms" \
  "$(verdict "$(value p95_ms "$latency")" 75) (p95 at most 75 ms)"
row "resident memory at the prompt (game)" \
  "$(value rss_kb "$at_prompt") kB total, $(value private_kb "$at_prompt") kB private" \
  "bare window: $(value rss_kb "$bare_run") kB total, $(value private_kb "$bare_run") kB private" "-"

if ((soak)); then
  echo >&2
  echo "Soak: 10 minutes on the help screen, then the whole countdown at the prompt..." >&2
  flat() {
    # Minute 1 against the last sample: flat when within 1 MiB.
    awk '/rss_kb=/ { for (i = 1; i <= NF; ++i) if ($i ~ /^rss_kb=/) { split($i, kv, "="); r[n++] = kv[2] } }
      END { d = r[n - 1] - r[1]; if (d < 0) d = -d
            printf "minute 1: %d kB, end: %d kB, change %d kB: %s", r[1], r[n - 1], r[n - 1] - r[1],
              (d <= 1024) ? "flat" : "NOT FLAT" }' <<<"$1"
  }
  help_soak=$("$probe" soak 600 help "$game")
  prompt_soak=$("$probe" soak 0 prompt "$game")
  echo "$help_soak" | sed 's/^/help: /' >&2
  echo "$prompt_soak" | sed 's/^/prompt: /' >&2
  row "resident memory, 10 min on the help screen" "$(flat "$help_soak")" \
    "within 1 MiB between minute 1 and the end" "-"
  row "resident memory, the whole countdown at the prompt" "$(flat "$prompt_soak")" \
    "within 1 MiB between minute 1 and the end" "-"
fi
