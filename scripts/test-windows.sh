#!/usr/bin/env bash
# Builds the Windows targets with mingw-w64 and runs their tests under Wine in a Chinese locale,
# among them the Linux build's end-to-end programs against the DLL loaded by devhost.exe (ctest
# label windows, names ending in _wine).
# The tests run as 32-bit programs, like the host's DLL, where this machine can run 32-bit
# programs; otherwise as a 64-bit build of the same sources under Wine's 64-bit loader, and the
# 32-bit library is still compiled.
# Usage: scripts/test-windows.sh [ctest arguments...]
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_root="$source_dir/build-win"

"$source_dir/scripts/setup-windows.sh" "$build_root/wineprefix"

# The end-to-end programs, the stand-ins and the mirror peer are the Linux build's.
"$source_dir/scripts/setup.sh"
source "$source_dir/scripts/compiler-cache.sh"
cmake -S "$source_dir" -B "$source_dir/build" -G Ninja >/dev/null
cmake --build "$source_dir/build" -j2

export LANG=zh_CN.UTF-8
export WINEPREFIX="$build_root/wineprefix"
export WINEDEBUG=-all

if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  arch=i686
  loader=wine
else
  arch=x86_64
  loader=/usr/lib/wine/wine64
fi

# Release: without debug information the statically linked test programs are a tenth of the
# size, and Wine starts them in less than half the time.
configure() {
  cmake -S "$source_dir" -B "$build_root/$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
    -DTAOKE_WINDOWS_ARCH="$1" -DTAOKE_BENCH=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
}

if [ "$arch" != i686 ]; then
  echo "test-windows: this machine cannot run 32-bit programs; testing the x86_64 build"
  configure i686
  cmake --build "$build_root/i686" -j2 --target taoke
fi
configure "$arch"
# Every test program of the Windows build, the DLL, the development host and its host library.
cmake --build "$build_root/$arch" -j2 --target test_programs

background=()
trap 'for pid in "${background[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; done' EXIT

# The settings window needs a display: an Xvfb of our own when there is none.
if [ -z "${DISPLAY:-}" ]; then
  display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  background+=($!)
  export DISPLAY=":$display"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
fi

# One Wine process kept alive keeps Wine's server and services up between the test programs.
"$loader" "$build_root/$arch/tests/wine_keepalive.exe" &
background+=($!)

# The test programs have no TLS library: their HTTPS loopback servers speak TLS through a relay on
# this side, which writes its control port to a file.
relay_port_file="$build_root/$arch/tls-relay.port"
rm -f "$relay_port_file"
python3 "$source_dir/tests/support/http/tls_relay.py" "$relay_port_file" &
background+=($!)
for _ in $(seq 100); do [ -s "$relay_port_file" ] && break; sleep 0.1; done
TAOKE_TLS_RELAY_PORT="$(cat "$relay_port_file")"
export TAOKE_TLS_RELAY_PORT

# Without a window manager Wine waits two seconds for every managed top-level window that is hidden
# or destroyed (the settings window, each message box): the windows of the programs that open the
# settings window are left unmanaged.
for program in devhost.exe settings_unit_tests.exe settings_window_win_tests.exe concurrent_events_test.exe; do
  "$loader" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\X11 Driver" /v Managed /d N /f >/dev/null
done

# Wine's script regular expressions loop for ever after an empty match in global mode (Windows
# moves on one character), and fold only ASCII letters when ignoring case (Windows folds every
# letter); those cases are left to Windows.
ctest --test-dir "$build_root/$arch" --output-on-failure -j2 \
  -E 'RegexMatchTest\.FindsEveryMatch/(emptyMatchesAdvance|ignoreCaseBeyondAscii)' "$@"
