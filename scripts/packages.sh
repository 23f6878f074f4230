# The Debian packages the project needs, by use. Sourced by the scripts.
# (libxtst-dev: the window tests type through XTEST, and every build compiles them.)
build_packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  freeglut3-dev libgl-dev libx11-dev libxi-dev libxtst-dev console-setup-linux python3)
window_test_packages=(xvfb xdotool x11-utils faketime)
