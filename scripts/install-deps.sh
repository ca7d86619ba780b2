#!/usr/bin/env bash
# Installs what the build and the tests need and a fresh machine may lack:
# the compiler, CMake and GoogleTest, tmux for the terminal tests and CUPS
# for the print-queue test.
#   scripts/install-deps.sh            everything the tests need
#   scripts/install-deps.sh --build    only what building zundrel needs
#   scripts/install-deps.sh --windows  the MinGW-w64 cross compiler, Wine to
#                                      run the result, GoogleTest's sources
set -euo pipefail

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
if [[ "${1:-}" == "--windows" ]]; then
  # The posix thread model: the win32 one has no std::thread or std::mutex.
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
  command -v wine64 >/dev/null || [[ -x /usr/lib/wine/wine64 ]] || need+=(wine64)
  command -v wine >/dev/null || need+=(wine)
  [[ -e /usr/src/googletest/CMakeLists.txt ]] || need+=(googletest)
  command -v tmux >/dev/null || need+=(tmux)
elif [[ "${1:-}" != "--build" ]]; then
  [[ -e /usr/include/gtest/gtest.h ]] || need+=(libgtest-dev)
  command -v tmux >/dev/null || need+=(tmux)
  [[ -x /usr/sbin/cupsd ]] || need+=(cups-daemon)
  command -v lp >/dev/null || need+=(cups-client)
fi
[[ ${#need[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "missing packages: ${need[*]} (install them, e.g. sudo apt-get install ${need[*]})" >&2
  exit 1
fi
echo "installing ${need[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
