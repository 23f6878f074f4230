# The Debian packages the project needs, by use. Sourced by the scripts.
# (libxtst-dev: the window tests type through XTEST, and every build compiles them.)
build_packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  freeglut3-dev libgl-dev libx11-dev libxi-dev libxtst-dev console-setup-linux python3)
window_test_packages=(xvfb xdotool x11-utils faketime)
# The fuzz target: libFuzzer comes with clang's runtime. clang 16, since the console's
# std::source_location needs a clang that knows libstdc++'s __builtin_source_location (15 or
# later; Debian 12 has no fuzzer runtime for 15). g++'s sanitizer runtimes come with
# build-essential.
fuzz_packages=(clang-16 libclang-rt-16-dev)
# bench/measure.sh: its own X server, and xterm as the terminal it compares the game with.
measure_packages=(xvfb xterm)
