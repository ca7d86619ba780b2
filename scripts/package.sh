#!/usr/bin/env bash
# Builds the release packages of the commit checked out (HEAD; changes not
# committed are left out) into dist/, without the tests:
#   dist/zundrel_VERSION_ARCH.deb                 the Debian package
#   dist/zundrel-VERSION-windows-x86_64.zip       zundrel-VERSION-windows-x86_64/ with
#                                                 zundrel.exe (static), LICENSE and
#                                                 README-windows.txt (CR LF)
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

# The Windows zip: one folder, zundrel-VERSION-windows-x86_64/, holding
# zundrel.exe, LICENSE and README-windows.txt (VERSION filled in, CR LF
# line ends as every Windows tool reads them), whose bytes depend only on
# its files: fixed order, the time of SOURCE_DATE_EPOCH, fixed permissions,
# no extra fields.   windows_zip VERSION EXE OUT
windows_zip() {
  python3 - "$3" "$1" "$2" LICENSE packaging/README-windows.txt <<'EOF'
import os, sys, time, zipfile
out, version, exe, license, readme = sys.argv[1:]
folder = "zundrel-%s-windows-x86_64/" % version
stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")
with open(exe, "rb") as f:
    program = f.read()
with open(license, "rb") as f:
    license_text = f.read()
with open(readme, encoding="utf-8") as f:
    readme_text = crlf(f.read().replace("VERSION", version)).encode("utf-8")
with zipfile.ZipFile(out, "w") as archive:
    top = zipfile.ZipInfo(folder, date_time=stamp)
    top.create_system = 3  # Unix, so that the permissions below count
    top.external_attr = (0o40755 << 16) | 0x10
    archive.writestr(top, b"")
    for name, data, mode in (("zundrel.exe", program, 0o100755), ("LICENSE", license_text, 0o100644),
                             ("README-windows.txt", readme_text, 0o100644)):
        info = zipfile.ZipInfo(folder + name, date_time=stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        info.external_attr = mode << 16
        archive.writestr(info, data, compresslevel=9)
EOF
}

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
windows_zip "$version" build-windows/zundrel.exe "build-windows/$zip"
scripts/check-windows-zip.py "build-windows/$zip"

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
  # Errors fail the run; the warnings left are listed in the README.
  lintian --fail-on error --info "$deb"
fi
