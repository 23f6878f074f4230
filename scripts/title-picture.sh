#!/usr/bin/env bash
# Makes the README's picture again: the real game window at the title screen's prompt, with a
# command typed, taken under an X server of its own (Xvfb) and written as docs/title-screen.png
# (the window's exact 640x480 pixels).
#
# Usage: scripts/title-picture.sh [BUILD_DIR]
#   BUILD_DIR defaults to build (configured with the window and the tests, as scripts/test.sh
#   does). The script builds the two targets it needs there and nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-packages.sh "${game_packages[@]}" "${test_packages[@]}" \
  "${window_test_packages[@]}"

build=${1:-build}
out=docs/title-screen.png
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target halvane window_title_picture >/dev/null

source scripts/own-xvfb.sh
own_xvfb 1024x768x24

HALVANE_TEST_DISPLAY=:$number "$build/tests/window/window_title_picture" "$state/title.ppm"

# PPM to PNG with the standard library alone: 8-bit RGB, each row behind filter byte 0.
python3 - "$state/title.ppm" "$out" <<'EOF'
import struct, sys, zlib

with open(sys.argv[1], "rb") as f:
    data = f.read()
magic, size, maximum, pixels = data.split(b"\n", 3)  # as window_title_picture writes it
width, height = map(int, size.split())
assert magic == b"P6" and maximum == b"255" and len(pixels) == width * height * 3
stride = width * 3
raw = b"".join(b"\0" + pixels[y * stride:(y + 1) * stride] for y in range(height))

def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

with open(sys.argv[2], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
    f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
    f.write(chunk(b"IEND", b""))
EOF
echo "wrote $out"
