# The Debian packages the project needs, by use. Sourced by the scripts.
# Building and running the game, and nothing more: scripts/play.sh installs these alone.
game_packages=(build-essential cmake pkg-config freeglut3-dev libgl-dev libx11-dev libxi-dev
  console-setup-linux python3)
# The tests and the benchmarks (CMake's BUILD_TESTING): GoogleTest, Google Benchmark, and
# libxtst-dev, since the window tests type through XTEST and every testing build compiles them.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev)
# The window tests: their X server, key tools, libfaketime, and xcompmgr, the compositing
# manager that the resize tests run the game under.
window_test_packages=(xvfb xdotool x11-utils faketime xcompmgr)
# The fuzz target: libFuzzer comes with clang's runtime. clang 16, since the console's
# std::source_location needs a clang that knows libstdc++'s __builtin_source_location (15 or
# later; Debian 12 has no fuzzer runtime for 15). llvm-16: its llvm-symbolizer-16 turns the
# addresses in clang's sanitizer reports into files and lines (without it they stay addresses).
# g++'s sanitizer runtimes come with build-essential and read the lines themselves.
fuzz_packages=(clang-16 libclang-rt-16-dev llvm-16)
# bench/measure.sh: its own X server, and xterm as the terminal it compares the game with.
measure_packages=(xvfb xterm)
