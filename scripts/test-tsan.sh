#!/usr/bin/env bash
# Builds the plug-in, the recording host library and the concurrency test with ThreadSanitizer in
# build-tsan/ and runs the test there: events and ui calls on several threads at once. Fails when
# the test fails or ThreadSanitizer reports anything.
# Usage: scripts/test-tsan.sh [test program arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh

cmake -S . -B build-tsan -G Ninja -DTAOKE_THREAD_SANITIZER=ON -DTAOKE_BENCH=OFF >/dev/null
cmake --build build-tsan --target concurrent_events_test

report="build-tsan/tsan-report"
rm -f "$report".*
# Any report ends the run with a failure, and its text stays in build-tsan/tsan-report.PID.
status=0
TSAN_OPTIONS="halt_on_error=1 exitcode=66 log_path=$report second_deadlock_stack=1" \
  build-tsan/tests/concurrent_events_test "$@" || status=$?
if compgen -G "$report.*" >/dev/null; then
  cat "$report".* >&2
  echo "test-tsan: ThreadSanitizer reported a problem" >&2
  exit 1
fi
exit "$status"
