#!/usr/bin/env bash
# Writes the man page's SYNOPSIS and OPTIONS and the README's synopsis and
# option table from the option table (src/tool/option_table.cc), between
# their marker lines. With --check, writes nothing and fails when they
# differ. Builds in build/ as the other scripts do.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target zundrel_update_docs -j "$(nproc)" >/dev/null
build/zundrel_update_docs "$@" README.md docs/zundrel.1
