#!/usr/bin/env bash
# Installs what the build and the tests need and a fresh machine may lack:
# the compiler, CMake and GoogleTest, tmux for the terminal tests, CUPS
# for the print-queue test, clang and its libFuzzer runtime for scripts/fuzz.sh.
#   scripts/install-deps.sh            everything the tests need
#   scripts/install-deps.sh --build    only what building zundrel needs
set -euo pipefail

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
if [[ "${1:-}" != "--build" ]]; then
  [[ -e /usr/include/gtest/gtest.h ]] || need+=(libgtest-dev)
  command -v tmux >/dev/null || need+=(tmux)
  [[ -x /usr/sbin/cupsd ]] || need+=(cups-daemon)
  command -v lp >/dev/null || need+=(cups-client)
  command -v clang++ >/dev/null || need+=(clang)
  compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a' >/dev/null ||
    need+=(libclang-rt-dev)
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
