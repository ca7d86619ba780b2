#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh              a fixed seed and a fixed number of runs, so
#                                that CI gives the same answer every time
#   scripts/fuzz.sh SECONDS      a random seed for SECONDS per target, to look
#                                for new inputs
# An input that breaks a property is written to tests/fuzz/regressions/<target>/
# and the script fails; commit that file, so the test suite keeps checking it.
# The fuzzers start from tests/fuzz/seeds/<target>/ and, for the line reader,
# the pass and the front doors, from programs of the shared corpus (ZUNDREL_CORPUS, else
# ../shared/corpus). Without the corpus the run says so; with
# ZUNDREL_NO_SKIPS=1 (as in CI) a missing seed folder fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

corpus=${ZUNDREL_CORPUS:-../shared/corpus}/jaywgraves__quickbasic_45
status=0
missing() {
  if [[ ${ZUNDREL_NO_SKIPS:-} == 1 ]]; then
    echo "ZUNDREL_NO_SKIPS=1: no seeds at $1; the fuzzers would run without them" >&2
    exit 1
  fi
  echo "note: no seeds at $1; fuzzing without them" >&2
}
for target in text_reader command_tail format_pass lsp_messages front_doors; do
  compgen -G "tests/fuzz/seeds/$target/*" >/dev/null || missing "tests/fuzz/seeds/$target"
done
[[ -d $corpus ]] || missing "$corpus (set ZUNDREL_CORPUS to the corpus folder)"

CXX=clang++ CC=clang cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZUNDREL_FUZZ=ON -DZUNDREL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_text_reader fuzz_command_tail fuzz_format_pass fuzz_lsp_messages fuzz_front_doors

# Runs per target in the fixed mode: about 40 seconds each here.
declare -A runs=([text_reader]=300000 [command_tail]=1200000 [format_pass]=20000 [lsp_messages]=50000 [front_doors]=2000)
for target in text_reader command_tail format_pass lsp_messages front_doors; do
  work=$(mktemp -d)
  dirs=("$work" "tests/fuzz/seeds/$target" "tests/fuzz/regressions/$target")
  [[ $target == format_pass || $target == front_doors ]] && dirs+=(examples)
  [[ $target != command_tail && $target != lsp_messages && -d $corpus ]] && dirs+=("$corpus")
  if [[ $# -gt 0 ]]; then
    bound=(-max_total_time="$1")
    echo "fuzzing $target for $1 s"
  else
    bound=(-seed=1 -runs="${runs[$target]}" -max_total_time=300)
    echo "fuzzing $target: ${runs[$target]} runs from seed 1"
  fi
  if ! build-fuzz/fuzz_$target "${bound[@]}" -max_len=8192 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="tests/fuzz/regressions/$target/" \
      "${dirs[@]}" 2>"$work.log"; then
    tail -40 "$work.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units|DONE' "$work.log" | tail -2
  fi
  rm -rf "$work" "$work.log"
done
exit $status
