#!/usr/bin/env bash
# Takes the picture of the settings console for the README: builds the plug-in and the console's
# test host, serves the console with the demo's sample settings and photographs the page in
# Debian's chromium (headless).
# Usage: scripts/screenshot-console.sh [output.png]   (default: docs/settings-console.png)
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
output="$(realpath -m "${1:-$source_dir/docs/settings-console.png}")"

"$source_dir/scripts/setup.sh"
cmake -S "$source_dir" -B "$source_dir/build" -G Ninja >/dev/null
cmake --build "$source_dir/build" --target taoke TNOffer console_test_host
TAOKE_BUILD_DIR="$source_dir/build" node "$source_dir/tests/console/browser/screenshot.mjs" "$output"
