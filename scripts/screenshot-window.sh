#!/usr/bin/env bash
# Takes the picture of the settings window for the README: builds the window's preview program
# (tools/window_preview, sample settings) for Windows, shows it under Xvfb inside a Wine desktop,
# which gives the window its title bar, and saves the window, frame included, as a PNG.
# Usage: scripts/screenshot-window.sh [output.png [PAGE]]   (default: docs/settings-window.png;
# PAGE is the caption of a tab page to show, such as 增强)
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_root="$source_dir/build-win"
build_dir="$build_root/screenshot"
output="${1:-$source_dir/docs/settings-window.png}"
page="${2:-}"
# The window's place and size on the screen (the window table: 848 by 489 at 50,50).
window_geometry=848x489+50+50
# The Wine desktop keeps a task bar along its bottom edge: the desktop reaches well below the window.
desktop_size=960x620
seconds_shown=12

"$source_dir/scripts/setup-windows.sh" "$build_root/wineprefix"

export LANG=zh_CN.UTF-8
export WINEPREFIX="$build_root/wineprefix"
export WINEDEBUG=-all

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
  -DTAOKE_WINDOWS_ARCH=i686 -DTAOKE_BENCH=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j2 --target window_preview

# A display of our own: the first free number from 90.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
preview=""
cleanup() {
  if [ -n "$preview" ]; then wait "$preview" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# The preview closes its window by itself; the desktop then ends with it.
wine explorer "/desktop=velkora,$desktop_size" "$build_dir/window_preview.exe" "$seconds_shown" $page &
preview=$!

# The Wine desktop is an X window of the desktop's size at the screen's corner; the settings window
# is inside it. Wait for it, then for the window to be drawn.
for _ in $(seq 300); do
  xwininfo -root -tree 2>/dev/null | grep -q "$desktop_size+0+0" && break
  sleep 0.1
done
sleep 4
mkdir -p "$(dirname "$output")"
import -window root -crop "$window_geometry" +repage "$output"
echo "screenshot-window: $output"
