#!/usr/bin/env bash
# Measures the real game window under an X server of its own (Xvfb) and prints a table of
# figures next to what each is compared with. Nothing here fails on a slow machine: a missed
# target is reported, and the exit code is 0 unless a measurement could not be made.
#
# Usage: bench/measure.sh [--soak] [BUILD_DIR]
#   BUILD_DIR defaults to build (configured with the window and the benchmarks, for example
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo). The script builds the four
#   targets it needs there and nothing else.
#   --soak adds the long runs (about 16 minutes): resident memory once a minute for 10
#   minutes on the help screen and over the whole five-minute countdown at the prompt.
set -euo pipefail
cd "$(dirname "$0")/.."

# Seconds of each CPU figure, and the rounds of the alternating windows at the prompt.
seconds=20
rounds=3

soak=0
build=build
for arg in "$@"; do
  case $arg in
    --soak) soak=1 ;;
    -*) echo "usage: bench/measure.sh [--soak] [BUILD_DIR]" >&2; exit 2 ;;
    *) build=$arg ;;
  esac
done

source scripts/packages.sh
bash scripts/install-packages.sh "${measure_packages[@]}" >&2

cmake --build "$build" -j "$(nproc)" --target halvane bare_window countdown_printer x_probe \
  >/dev/null
game=$build/app/halvane
bare=$build/bench/bare_window
printer=$(realpath "$build/bench/countdown_printer")
probe=$build/bench/x_probe

# Our own X server, wide enough for two 640x480 windows side by side.
source scripts/own-xvfb.sh
own_xvfb 1280x768x24
export HALVANE_TEST_DISPLAY=:$number

# probe ARGS...: x_probe's line; tried twice (a loaded machine can miss the harness's waits),
# then left empty and marked, for the run's exit code. (xterm's note that Xvfb lacks its first
# font, which it replaces with "fixed", is left out.)
probe() {
  local out ok
  for _ in 1 2; do
    out=$("$probe" "$@" 2>"$state/probe.err") && ok=1 || ok=0
    grep -v '^xterm: cannot load font' "$state/probe.err" >&2 || true
    if ((ok)); then
      echo "$out"
      return
    fi
  done
  echo "could not measure: x_probe $*" >&2
  touch "$state/failed"
}
# value KEY LINE: the value of KEY=... in a line of x_probe's output.
value() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$2"; }
# mean KEY LINES [PLACES]: the mean of KEY over lines of x_probe's output, to PLACES (2).
mean() {
  awk -v k="$1" -v p="${3:-2}" '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == k) { s += kv[2]; ++n } } }
    END { if (n) printf "%.*f", p, s / n }' <<<"$2"
}
# range KEY LINES: lowest to highest of KEY.
range() {
  awk -v k="$1" '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == k) {
      if (n++ == 0 || kv[2] < lo) lo = kv[2]; if (n == 1 || kv[2] > hi) hi = kv[2] } } }
    END { if (n) printf "%s to %s", lo, hi }' <<<"$2"
}
# ratio A B: A / B to two places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b }'; }
# verdict FIGURE LIMIT: "met" when FIGURE <= LIMIT.
verdict() {
  awk -v f="$1" -v l="$2" 'BEGIN { print (f == "") ? "not measured" : (f + 0 <= l + 0) ? "met" : "MISSED" }'
}
# goal FIGURE GOAL: whether a goal below the target is reached too.
goal() {
  awk -v f="$1" -v g="$2" 'BEGIN { if (f != "") print (f + 0 <= g + 0) ? "goal " g " met" : "goal " g " not met" }'
}
row() { printf '| %s | %s | %s | %s |\n' "$@"; }

echo "Measuring on $(nproc) cores, Xvfb :$number, $seconds s per CPU figure, $game..." >&2
pair=$(probe pair "$seconds" "$game" "$bare")
# At the prompt, alternating: the game, the bare window, xterm with the countdown printer, one
# at a time on the X server, so that each window's X server CPU is that client's.
game_runs="" bare_runs="" xterm_runs=""
for ((r = 1; r <= rounds; ++r)); do
  echo "  prompt, round $r of $rounds" >&2
  game_runs+=$(probe cpu "$seconds" "$xvfb" prompt "$game")$'\n'
  bare_runs+=$(probe cpu "$seconds" "$xvfb" bare "$bare")$'\n'
  xterm_runs+=$(probe cpu "$seconds" "$xvfb" xterm "$printer")$'\n'
done
screens=(help help_after_key inventory coffee end)
declare -A waiting
for screen in "${screens[@]}"; do
  echo "  waiting screen: $screen" >&2
  waiting[$screen]=$(probe cpu "$seconds" "$xvfb" "$screen" "$game")
done
launch=$(probe launch 20 3 "$game")
bare_launch=$(probe launch 20 1 "$bare")
latency=$(probe latency 40 "$game")

game_total=$(mean total_cpu_pct "$game_runs" 3)
bare_total=$(mean total_cpu_pct "$bare_runs" 3)
xterm_total=$(mean total_cpu_pct "$xterm_runs" 3)
to_bare=$(ratio "$game_total" "$bare_total")
to_xterm=$(ratio "$game_total" "$xterm_total")
prompt_wakeups=$(mean wakeups_per_s "$game_runs" 1)
first_game=$(head -n 1 <<<"$game_runs")
first_bare=$(head -n 1 <<<"$bare_runs")
pair_ratio=$(value ratio "$pair")
# Each round's ratio, to show how far the machine's load moves them.
round_ratios() {
  paste -d ' ' <(sed -n 's/.*total_cpu_pct=\([^ ]*\).*/\1/p' <<<"$game_runs") \
    <(sed -n 's/.*total_cpu_pct=\([^ ]*\).*/\1/p' <<<"$1") |
    awk '$2 > 0 { printf "%s%.2f", (n++ ? ", " : ""), $1 / $2 }'
}

echo
echo "CPU in % of one core; wake-ups: context switches a second of all the process's threads."
echo
row "figure" "measured" "compared with" "target"
row "---" "---" "---" "---"
row "game + X server at the prompt, alternating ${rounds} x ${seconds} s" \
  "${game_total} % (game $(mean program_cpu_pct "$game_runs"), X server $(mean xserver_cpu_pct "$game_runs"))" \
  "bare window + X server in the windows between: ${bare_total} % (bare $(mean program_cpu_pct "$bare_runs"), X server $(mean xserver_cpu_pct "$bare_runs"))" \
  "ratio ${to_bare} (rounds: $(round_ratios "$bare_runs")): $(verdict "$to_bare" 0.3) (at most 0.3)"
row "game + X server at the prompt, against the terminal" "${game_total} %" \
  "xterm 80x30 + countdown printer + X server in the windows between: ${xterm_total} % (xterm and printer $(mean program_cpu_pct "$xterm_runs"), X server $(mean xserver_cpu_pct "$xterm_runs"))" \
  "ratio ${to_xterm} (rounds: $(round_ratios "$xterm_runs")): $(verdict "$to_xterm" 2.0) (at most 2), $(goal "$to_xterm" 1.5)"
row "wake-ups at the prompt (game)" "$(mean wakeups_per_s "$game_runs" 1) a second (rounds $(range wakeups_per_s "$game_runs"))" \
  "bare window: $(mean wakeups_per_s "$bare_runs" 1); xterm and printer: $(mean wakeups_per_s "$xterm_runs" 1); X server with the game: $(mean xserver_wakeups_per_s "$game_runs" 1)" \
  "$(verdict "$prompt_wakeups" 100) (at most 100)"
row "game at the prompt, side by side with the bare window, same ${seconds} s" \
  "$(value game_cpu_pct "$pair") % (the X server, shared, left out)" \
  "bare window, same ${seconds} s: $(value bare_cpu_pct "$pair") %" \
  "ratio ${pair_ratio}: $(verdict "$pair_ratio" 1.0) (earlier target at most 1.0), $(goal "$pair_ratio" 0.8)"
for screen in "${screens[@]}"; do
  line=${waiting[$screen]}
  cpu=$(value program_cpu_pct "$line")
  wakeups=$(value wakeups_per_s "$line")
  row "waiting screen: $screen, ${seconds} s" "${cpu} %, ${wakeups} wake-ups a second" \
    "X server: $(value xserver_cpu_pct "$line") %, $(value xserver_wakeups_per_s "$line") wake-ups a second" \
    "CPU $(verdict "$cpu" 0.05) (at most 0.05 %; earlier target 0.5 %: $(verdict "$cpu" 0.5)); wake-ups $(verdict "$wakeups" 1) (at most 1), $(goal "$wakeups" 0)"
done
row "launch to the introduction's first frame, median of 20" "$(value median_ms "$launch") ms" \
  "range $(value min_ms "$launch")-$(value max_ms "$launch") ms; bare window's first frame: median $(value median_ms "$bare_launch") ms" \
  "$(verdict "$(value median_ms "$launch")" 200) (at most 200 ms)"
row "key to echo at the prompt, 40 keys" \
  "median $(value median_ms "$latency") ms, p95 $(value p95_ms "$latency") ms" \
  "floor 33 to 67 ms (median 50); range $(value min_ms "$latency")-$(value max_ms "$latency") ms" \
  "$(verdict "$(value p95_ms "$latency")" 75) (p95 at most 75 ms)"
row "resident memory at the prompt (game)" \
  "$(value rss_kb "$first_game") kB total, $(value private_kb "$first_game") kB private" \
  "bare window: $(value rss_kb "$first_bare") kB total, $(value private_kb "$first_bare") kB private" "-"
echo
echo "CPU taken from: $(cat <(value cpu_from "$game_runs$bare_runs$xterm_runs$pair") \
  <(for s in "${screens[@]}"; do value cpu_from "${waiting[$s]}"; done) | sort -u | paste -sd ' ')"

if ((soak)); then
  echo >&2
  echo "Soak: 10 minutes on the help screen, then the whole countdown at the prompt..." >&2
  flat() {
    # Minute 1 against the last sample: flat when within 1 MiB.
    awk '/rss_kb=/ { for (i = 1; i <= NF; ++i) if ($i ~ /^rss_kb=/) { split($i, kv, "="); r[n++] = kv[2] } }
      END { if (n < 2) { printf "not measured"; exit }
            d = r[n - 1] - r[1]; if (d < 0) d = -d
            printf "minute 1: %d kB, end: %d kB, change %d kB: %s", r[1], r[n - 1], r[n - 1] - r[1],
              (d <= 1024) ? "flat" : "NOT FLAT" }' <<<"$1"
  }
  help_soak=$(probe soak 600 help "$game")
  prompt_soak=$(probe soak 0 prompt "$game")
  echo "$help_soak" | sed 's/^/help: /' >&2
  echo "$prompt_soak" | sed 's/^/prompt: /' >&2
  row "resident memory, 10 min on the help screen" "$(flat "$help_soak")" \
    "within 1 MiB between minute 1 and the end" "-"
  row "resident memory, the whole countdown at the prompt" "$(flat "$prompt_soak")" \
    "within 1 MiB between minute 1 and the end" "-"
fi
if [ -e "$state/failed" ]; then
  echo "Some figures could not be measured (see above)." >&2
  exit 1
fi
