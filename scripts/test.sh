#!/usr/bin/env bash
# Builds the project and runs the whole test suite.
#   scripts/test.sh              release build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-sanitize/
#   scripts/test.sh --threads    ThreadSanitizer build in build-threads/ (the
#                                pass reads, classifies and writes on threads)
#   scripts/test.sh --windows    zundrel.exe cross-built with MinGW-w64 in
#                                build-windows/, its tests run under Wine
# A test that cannot run here (no tmux, no CUPS, no corpus, ...) is skipped,
# and the summary says which and why. With ZUNDREL_NO_SKIPS=1 (as in CI) a
# skipped test fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=build
flags=(-DCMAKE_BUILD_TYPE=Release -DZUNDREL_TESTS=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  build=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNDREL_SANITIZE=ON -DZUNDREL_TESTS=ON)
elif [[ "${1:-}" == "--threads" ]]; then
  build=build-threads
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUNDREL_THREAD_SANITIZE=ON -DZUNDREL_TESTS=ON)
elif [[ "${1:-}" == "--windows" ]]; then
  exec scripts/test-windows.sh
fi

scripts/install-deps.sh

cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
results=$PWD/ctest-results.xml
rm -f "$results"
status=0
ctest -j "$(nproc)" --output-on-failure --timeout 600 --output-junit "$results" || status=$?

"$root/scripts/skipped-tests.sh" "$results" || status=1
exit $status
