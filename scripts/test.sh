#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the Linux build's, the concurrency
# test under ThreadSanitizer (scripts/test-tsan.sh), then the Windows DLL's under Wine
# (scripts/test-windows.sh). Fails when any run fails; all always run. Arguments go to both ctest
# runs, e.g. -LE slow for all but the cases that wait out a time-out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/compiler-cache.sh
cmake -S . -B build -G Ninja
cmake --build build
linux_status=0
ctest --test-dir build --output-on-failure -j2 "$@" || linux_status=$?
tsan_status=0
scripts/test-tsan.sh || tsan_status=$?
windows_status=0
scripts/test-windows.sh "$@" || windows_status=$?
echo "test: Linux tests $([ "$linux_status" -eq 0 ] && echo passed || echo FAILED)," \
  "ThreadSanitizer test $([ "$tsan_status" -eq 0 ] && echo passed || echo FAILED)," \
  "Windows tests $([ "$windows_status" -eq 0 ] && echo passed || echo FAILED)"
[ "$linux_status" -eq 0 ] && [ "$tsan_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
