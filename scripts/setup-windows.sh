#!/usr/bin/env bash
# Installs what the Windows build needs on this Debian machine: the mingw-w64 cross compilers,
# Wine with its own fonts (Marlett draws the title-bar buttons), Xvfb, a Chinese font, ImageMagick
# (pictures of the settings window), Python with OpenSSL's tool (the TLS relay of the HTTPS test
# servers) and the zh_CN.UTF-8 locale, then makes the Wine prefix under that locale so that the
# ANSI code page is 936 as on a Chinese Windows.
# Idempotent: installs only what is missing, runs `apt-get update` at most once, asks nothing.
# Usage: scripts/setup-windows.sh [prefix-dir]   (default: build-win/wineprefix)
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
source "$source_dir/scripts/install-packages.sh"
prefix_dir="${1:-$source_dir/build-win/wineprefix}"

# The x86-64 compilers serve machines whose kernel cannot run 32-bit programs: there Wine has
# only its 64-bit half, and the tests run as 64-bit builds of the same sources.
packages=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine64 wine32:i386 fonts-wine xvfb fonts-wqy-microhei imagemagick locales
  python3 openssl
)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi

install_missing_packages setup-windows "${packages[@]}"

# Without the glibc locale Wine silently keeps the ANSI code page 1252.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  as_root localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

# A prefix made under another locale shows empty boxes for Chinese: make it under zh_CN.
if [ ! -f "$prefix_dir/system.reg" ]; then
  mkdir -p "$prefix_dir"
  echo "setup-windows: creating the Wine prefix $prefix_dir"
  env LANG=zh_CN.UTF-8 WINEPREFIX="$prefix_dir" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wineboot --init >/dev/null 2>&1
  env WINEPREFIX="$prefix_dir" wineserver -w
fi

# Debian's Wine looks for its own fonts only in the prefix's font folder: link them there.
for font in /usr/share/wine/fonts/*; do
  ln -sf "$font" "$prefix_dir/drive_c/windows/Fonts/"
done
