#!/usr/bin/env bash
# The playground's tests, run by CTest:
#   playground_test.sh build   SOURCE_DIR PAGE_BUILD           the page built (the fixture)
#   playground_test.sh engine  SOURCE_DIR PAGE_BUILD ZUNDREL   the engine under Node against the program
#   playground_test.sh page    SOURCE_DIR PAGE_BUILD ZUNDREL   the page in headless Chromium
# Each says SKIP with the reason and exits 77 where what it needs is missing.
# The page's screenshots go to $ZUNDREL_ARTIFACTS (else PAGE_BUILD/artifacts).
set -uo pipefail
kind=$1 source=$2 build=$3 zundrel=${4:-}
corpus=${ZUNDREL_CORPUS:-$source/../shared/corpus}
skip() { echo "SKIP: $*"; exit 77; }

case $kind in
  build)
    exec "$source/scripts/build-web.sh" "$build" ;;
  engine)
    [[ -f $build/playground/zundrel-engine.js ]] || skip "the page is not built (Playground.Build)"
    command -v node >/dev/null || skip "no node"
    [[ -d $corpus ]] || skip "no corpus at $corpus"
    exec node "$source/tests/web/engine_matches_native.cjs" "$zundrel" "$build/playground/zundrel-engine.js" "$corpus" ;;
  page)
    [[ -f $build/playground/playground.js ]] || skip "the page is not built (Playground.Build)"
    command -v chromium >/dev/null || skip "no chromium"
    command -v chromedriver >/dev/null || skip "no chromedriver (chromium-driver)"
    /usr/bin/python3 -c 'import selenium' 2>/dev/null || skip "no Selenium for Debian's python3 (python3-selenium)"
    [[ -d $corpus ]] || skip "no corpus at $corpus"
    exec /usr/bin/python3 "$source/tests/web/page_test.py" "$build/playground" "$zundrel" "$corpus" \
      "${ZUNDREL_ARTIFACTS:-$build/artifacts}" ;;
esac
echo "playground_test.sh: no such test: $kind" >&2
exit 2
