#!/usr/bin/env bash
# Installs what is missing, builds the game and opens its window on the user's display.
# Only the game is built: no tests, and no test frameworks to install.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
build=build-play
game=$build/app/halvane  # where the build puts the game program
bash scripts/install-packages.sh "${game_packages[@]}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target halvane
exec "$game" "$@"
