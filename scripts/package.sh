#!/usr/bin/env bash
# Builds the release packages of the commit checked out (HEAD; changes not
# committed are left out) into dist/, without the tests:
#   dist/zundrel_VERSION_ARCH.deb                 the Debian package
#   dist/zundrel-VERSION-windows-x86_64.zip       zundrel.exe (static), README.md, LICENSE, CHANGELOG.md
#   dist/zundrel-playground-VERSION.zip           the playground's page and its files
#   dist/SHA256SUMS
# The sources are taken with git archive into a private temporary folder and
# built there, so that the result depends on the commit alone: with
# SOURCE_DATE_EPOCH at the commit's time (the default), two runs on the same
# commit give the same bytes. lintian checks the .deb; an error fails the run.
#   scripts/package.sh [--no-lintian]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
run_lintian=1
[[ "${1:-}" == "--no-lintian" ]] && run_lintian=0

scripts/install-deps.sh --package

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct HEAD)}
# Times in the zip are local times: the same everywhere in UTC.
export TZ=UTC LC_ALL=C
umask 022
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "package.sh: packaging the commit $(git rev-parse --short HEAD); changes not committed are left out" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/zundrel
mkdir "$src"
git archive --format=tar HEAD | tar -x -C "$src"
cd "$src"

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
# Paths of the temporary folder do not reach the binaries.
prefix_map="-ffile-prefix-map=$src=."

# The Debian package, built with Debian's hardening flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DZUNDREL_TESTS=OFF -DZUNDREL_DEBIAN_PACKAGE=ON \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS $prefix_map" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build build-deb -j "$jobs" --target zundrel zundrel_package_docs
(cd build-deb && cpack -G DEB >/dev/null)
unset CFLAGS CPPFLAGS CXXFLAGS LDFLAGS ASFLAGS
deb=$(cd build-deb && ls zundrel_*.deb)
version=$(dpkg-deb -f "build-deb/$deb" Version)

# The Windows program, linked statically by the MinGW-w64 toolchain (with
# no link time in its header); a DLL of the compiler's that it would need
# fails the run.
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DZUNDREL_TESTS=OFF -DCMAKE_CXX_FLAGS="$prefix_map" >/dev/null
cmake --build build-windows -j "$jobs" --target zundrel
x86_64-w64-mingw32-strip build-windows/zundrel.exe
if x86_64-w64-mingw32-objdump -p build-windows/zundrel.exe | grep -Ei 'DLL Name: *lib(stdc\+\+|gcc|winpthread)'; then
  echo "package.sh: zundrel.exe is not linked statically" >&2
  exit 1
fi
zip=zundrel-$version-windows-x86_64.zip
python3 - "build-windows/$zip" build-windows/zundrel.exe README.md LICENSE CHANGELOG.md <<'EOF'
# A zip whose bytes depend only on its files: fixed order, the time of
# SOURCE_DATE_EPOCH, fixed permissions, no extra fields.
import os, sys, time, zipfile
stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for path in sys.argv[2:]:
        info = zipfile.ZipInfo(os.path.basename(path), date_time=stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3  # Unix, so that the permissions below count
        info.external_attr = (0o100755 if path.endswith(".exe") else 0o100644) << 16
        with open(path, "rb") as f:
            archive.writestr(info, f.read(), compresslevel=9)
EOF

# The playground: the page with the engine in WebAssembly, built by
# scripts/build-web.sh from the same sources, in a folder of its name.
package_playground() {
  local name=zundrel-playground-$version
  scripts/build-web.sh "$src/build-web" >/dev/null
  python3 - "build-web/$name.zip" "$name" build-web/playground \
    index.html playground.css playground.js zundrel-engine.js <<'EOF'
# A zip whose bytes depend only on its files: fixed order, the time of
# SOURCE_DATE_EPOCH, fixed permissions, no extra fields.
import os, sys, time, zipfile
zip_path, folder, page = sys.argv[1:4]
stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
with zipfile.ZipFile(zip_path, "w") as archive:
    for name in sys.argv[4:]:
        info = zipfile.ZipInfo(folder + "/" + name, date_time=stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        info.external_attr = 0o100644 << 16
        with open(os.path.join(page, name), "rb") as f:
            archive.writestr(info, f.read(), compresslevel=9)
EOF
  playground_zip=$name.zip
}
package_playground

mkdir -p "$root/dist"
cp "build-deb/$deb" "build-windows/$zip" "build-web/$playground_zip" "$root/dist/"
cd "$root/dist"
sha256sum "$deb" "$zip" "$playground_zip" >SHA256SUMS
cat SHA256SUMS

if ((run_lintian)); then
  # Errors and warnings fail the run; the notes left are listed in the README.
  lintian --fail-on warning --info "$deb"
fi
