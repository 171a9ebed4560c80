#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Idempotent: installs only what is missing, runs `apt-get update` at most once, asks nothing.
set -euo pipefail

source "$(dirname "$0")/install-packages.sh"

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libicu-dev libpcre2-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev
  openssl faketime python3 ca-certificates
  libboost-dev chromium fonts-wqy-microhei
)
# Node.js with npm for the console's browser tests: Debian's, unless the machine has its own.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

install_missing_packages setup "${packages[@]}"

# The browser tests' tooling (puppeteer-core, pinned by tests/console/package-lock.json); it drives
# Debian's chromium and downloads no browser of its own.
console_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/console"
if [ ! -f "$console_tests/node_modules/.package-lock.json" ] ||
   ! cmp -s "$console_tests/package-lock.json" "$console_tests/node_modules/.package-lock-source.json"; then
  echo "setup: installing the browser tests' npm packages"
  (cd "$console_tests" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$console_tests/package-lock.json" "$console_tests/node_modules/.package-lock-source.json"
fi
