#!/usr/bin/env bash
# Builds the release packages of the commit checked out (HEAD; changes not
# committed are left out) into dist/, without the tests:
#   dist/zundrel_VERSION_ARCH.deb                 the Debian package
#   dist/zundrel-VERSION-linux-x86_64.tar.gz     zundrel (libstdc++ and libgcc linked in), its man page,
#                                                 LICENSE, CHANGELOG.md, a README of what it needs
#   dist/zundrel-VERSION-1.x86_64.rpm             the rpm, of the same program, checked by rpmlint
#   dist/zundrel-VERSION-windows-x86_64.zip       zundrel-VERSION-windows-x86_64/ with
#                                                 zundrel.exe (static), LICENSE, CHANGELOG.md and
#                                                 README-windows.txt (the texts in CR LF)
#   dist/zundrel-playground-VERSION.zip           the playground's page and its files
#   dist/zundrel.json                             the scoop manifest of the zip
#   dist/SHA256SUMS
# The sources are taken with git archive into a private temporary folder and
# built there, so that the result depends on the commit alone: with
# SOURCE_DATE_EPOCH at the commit's time (the default), two runs on the same
# commit give the same bytes. lintian checks the .deb; an error fails the run.
# --release: the tree's scoop manifest must carry the zip's hash.
#   scripts/package.sh [--no-lintian] [--release]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
run_lintian=1
release=
for arg in "$@"; do
  case $arg in
    --no-lintian) run_lintian=0 ;;
    --release) release=1 ;;
    *) echo "usage: scripts/package.sh [--no-lintian] [--release]" >&2; exit 2 ;;
  esac
done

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
  python3 - "$3" "$1" "$2" LICENSE packaging/README-windows.txt CHANGELOG.md <<'EOF'
import os, sys, time, zipfile
out, version, exe, license, readme, changelog = sys.argv[1:]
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
with open(changelog, encoding="utf-8") as f:
    changelog_text = crlf(f.read()).encode("utf-8")
with zipfile.ZipFile(out, "w") as archive:
    top = zipfile.ZipInfo(folder, date_time=stamp)
    top.create_system = 3  # Unix, so that the permissions below count
    top.external_attr = (0o40755 << 16) | 0x10
    archive.writestr(top, b"")
    for name, data, mode in (("zundrel.exe", program, 0o100755), ("LICENSE", license_text, 0o100644),
                             ("README-windows.txt", readme_text, 0o100644),
                             ("CHANGELOG.md", changelog_text, 0o100644)):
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

# A plain tarball for other Linux systems: the program with the compiler's
# libraries linked in (-static-libstdc++ -static-libgcc; glibc stays shared,
# as glibc must), the man page, LICENSE, CHANGELOG.md and a README naming
# what it still needs at run time, in a folder of its name; sorted, owned by
# root, every file at SOURCE_DATE_EPOCH, gzip -n.
package_tarball() {
  local name=zundrel-$version-linux-x86_64 needs glibc
  cmake -S . -B build-tar -DCMAKE_BUILD_TYPE=Release -DZUNDREL_TESTS=OFF -DZUNDREL_RPM_PACKAGE=ON -DCMAKE_CXX_FLAGS="$prefix_map" \
    -DCMAKE_EXE_LINKER_FLAGS="-static-libstdc++ -static-libgcc" >/dev/null
  cmake --build build-tar -j "$jobs" --target zundrel
  strip --remove-section=.comment build-tar/zundrel
  if readelf -d build-tar/zundrel | grep -E 'NEEDED.*lib(stdc\+\+|gcc_s)'; then
    echo "package.sh: the tarball's zundrel links the compiler's libraries" >&2
    exit 1
  fi
  needs=$(readelf -d build-tar/zundrel | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/- `\1`/p')
  glibc=$(objdump -T build-tar/zundrel | grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -n 1)
  mkdir "build-tar/$name"
  cp build-tar/zundrel docs/zundrel.1 LICENSE CHANGELOG.md "build-tar/$name/"
  cat >"build-tar/$name/README.md" <<README
# zundrel $version for Linux on x86-64

\`zundrel\` re-indents QuickBasic source files; \`man ./zundrel.1\` tells how,
\`CHANGELOG.md\` what changed in each release. Copy \`zundrel\` to a folder
on your PATH (for example \`~/.local/bin\`) and \`zundrel.1\` to a man page
folder (for example \`~/.local/share/man/man1\`).

The C++ library and the compiler's runtime are linked into the program. It
still needs these shared libraries of the system (glibc ${glibc#GLIBC_} or newer
for libc, libm and the loader):

$needs

For the PDF listing only, it loads cairo (\`libcairo.so.2\`) and fontconfig
(\`libfontconfig.so.1\`) with the DejaVu fonts when a PDF is made.
README
  tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner --format=gnu \
    -C build-tar -cf - "$name" | gzip -9n >"build-tar/$name.tar.gz"
  tarball=$name.tar.gz
}
package_tarball

# The rpm, by CPack's RPM generator from the tarball's build (so with the
# same program); rpmlint checks it with packaging/rpmlint.toml, and an
# error or a warning fails the run.
package_rpm() {
  (cd build-tar && cpack -G RPM >/dev/null)
  rpm_file=$(cd build-tar && ls zundrel-*.rpm)
  if ((run_lintian)); then
    local report
    report=$(rpmlint -c packaging/rpmlint.toml "build-tar/$rpm_file")
    echo "$report"
    if grep -q ': [EW]: ' <<<"$report"; then
      echo "package.sh: rpmlint reports an error or a warning" >&2
      exit 1
    fi
  fi
}
package_rpm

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

# The scoop manifest for the zip: packaging/zundrel.json of the tree with
# the zip's SHA-256 (scripts/scoop_manifest.py, which fails the run when the
# tree's manifest names another version or zip, and with --release when
# its hash is not the zip's).
package_scoop() {
  python3 scripts/scoop_manifest.py ${release:+--release} packaging/zundrel.json "build-windows/$zip" "$version" \
    build-windows/zundrel.json
  scoop_manifest=zundrel.json
}
package_scoop

mkdir -p "$root/dist"
cp "build-deb/$deb" "build-tar/$tarball" "build-tar/$rpm_file" "build-windows/$zip" "build-web/$playground_zip" "build-windows/$scoop_manifest" "$root/dist/"
cd "$root/dist"
sha256sum "$deb" "$tarball" "$rpm_file" "$zip" "$playground_zip" "$scoop_manifest" >SHA256SUMS
cat SHA256SUMS

if ((run_lintian)); then
  # Errors and warnings fail the run; the notes left are listed in the README.
  lintian --fail-on warning --info "$deb"
fi
