# The Debian packages the project needs, by use. Sourced by the scripts.
build_packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  freeglut3-dev libgl-dev libx11-dev libxi-dev console-setup-linux python3)
window_test_packages=(xvfb xdotool x11-utils faketime)
