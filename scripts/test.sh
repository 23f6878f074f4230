#!/usr/bin/env bash
# The whole test run: installs what is missing, configures, builds and runs every test, then
# runs them again under the sanitizers, smoke-runs the benchmarks, builds the game and its
# core tests again as Release, configures the game without the test frameworks and fuzzes
# whole games for a minute.
# Every build takes warnings as errors. Any test failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-packages.sh "${game_packages[@]}" "${test_packages[@]}" \
  "${window_test_packages[@]}" "${fuzz_packages[@]}"

jobs=$(nproc)
step() { printf '\n==== %s (%ds)\n' "$1" "$SECONDS"; }
# Every configuration of the run: the tests on (a cache left by scripts/play.sh or by hand may
# have them off) and warnings as errors.
configure() { cmake -DBUILD_TESTING=ON -DHALVANE_WERROR=ON "$@"; }

step "build and every test"
configure -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

step "benchmarks: one short run each, to show they run (the figures mean nothing here)"
for b in build/bench/*_bench; do
  [ -x "$b" ] || continue
  if ! "$b" --benchmark_min_time=0.01 >"$b.smoke.log" 2>&1; then
    cat "$b.smoke.log"
    exit 1
  fi
  echo "ran $(basename "$b")"
done

# A second optimised build type, Release (-O3, where g++ warns of other things than at -O2):
# the game and the console's and the game's tests, run once. Then the install: the game program
# alone, at PREFIX/bin/halvane.
step "Release build: the game, and the console and game tests; the install"
configure -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DHALVANE_BENCH=OFF
cmake --build build-release -j "$jobs" --target halvane console_tests game_tests
build-release/tests/console/console_tests --gtest_brief=1
build-release/tests/game/game_tests --gtest_brief=1
rm -rf build-release/installed
cmake --install build-release --prefix build-release/installed >/dev/null
installed=$(cd build-release/installed && find . ! -type d | sort)
if [ "$installed" != "./bin/halvane" ] || [ ! -x build-release/installed/bin/halvane ]; then
  echo "the install should put the game program alone at bin/halvane; it put:" >&2
  echo "$installed" >&2
  exit 1
fi
echo "installed bin/halvane"

# The game alone configures with the tests off and no test framework to be found: what
# scripts/play.sh builds.
step "the game without the tests: configure with no GoogleTest or Google Benchmark"
rm -rf build-game
mkdir build-game
if ! cmake -S . -B build-game -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DHALVANE_WERROR=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >build-game/configure.log 2>&1; then
  cat build-game/configure.log
  exit 1
fi
echo "configured build-game"

# The core's and the game's tests under AddressSanitizer and UndefinedBehaviorSanitizer.
step "AddressSanitizer + UndefinedBehaviorSanitizer: the console and game tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
configure -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVANE_WINDOW=OFF \
  -DHALVANE_BENCH=OFF -DHALVANE_SANITIZE=address,undefined
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The real window's tests (label "window") under ThreadSanitizer: the game thread, the
# display thread and freeglut's event loop. Suppressions cover the GL driver's own threads
# only (scripts/tsan.supp).
step "ThreadSanitizer: the window tests"
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
configure -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVANE_WINDOW=ON \
  -DHALVANE_BENCH=OFF -DHALVANE_SANITIZE=thread
cmake --build build-tsan -j "$jobs"
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L window --no-tests=ignore

# Whole games from fuzzed key streams for a minute, from the seeds in fuzz/corpus (the seeds
# are made again first and must match the committed ones). New inputs go to build-fuzz only.
step "fuzzing whole games for 60 s"
# clang 16's sanitizer runtimes read files and lines through this symbolizer (package llvm-16);
# without it a report that the fuzzer finds shows bare addresses.
symbolizer=/usr/bin/llvm-symbolizer-16
[ -x "$symbolizer" ] || { echo "$symbolizer missing: install llvm-16" >&2; exit 1; }
export ASAN_SYMBOLIZER_PATH=$symbolizer UBSAN_SYMBOLIZER_PATH=$symbolizer
configure -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 \
  -DHALVANE_WINDOW=OFF -DHALVANE_BENCH=OFF -DHALVANE_FUZZ=ON -DHALVANE_SANITIZE=address,undefined
cmake --build build-fuzz -j "$jobs" --target halvane_fuzz make_seeds
rm -rf build-fuzz/seeds build-fuzz/found
mkdir -p build-fuzz/seeds build-fuzz/found
build-fuzz/fuzz/make_seeds build-fuzz/seeds
diff -r build-fuzz/seeds fuzz/corpus
build-fuzz/fuzz/halvane_fuzz build-fuzz/found fuzz/corpus -max_total_time=60 -timeout=20 \
  -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ -print_final_stats=1

step "all passed"
