#!/usr/bin/env bash
# Installs what the build and the tests need and a fresh machine may lack:
# the compiler, CMake and GoogleTest, cairo's headers, tmux for the terminal
# tests, CUPS, poppler and a driverless printer for the print tests, the
# EditorConfig library, git for the walks' ignored files, groff to
# check the man page, clang and its libFuzzer runtime for scripts/fuzz.sh,
# the JSON library of the language server (header-only, for the cross build
# too), Neovim and Emacs with eglot, the editors its tests drive, libattr,
# the attr, acl, exFAT and FAT tools for the hostile-disk tests, and libfuse3
# for the power-cut disk.
#   scripts/install-deps.sh            everything the tests need
#   scripts/install-deps.sh --build    only what building zundrel needs
#   scripts/install-deps.sh --windows  the MinGW-w64 cross compiler, Wine to
#                                      run the result, GoogleTest's sources
#   scripts/install-deps.sh --package  what scripts/package.sh needs: the
#                                      build's, dpkg's tools, lintian, the
#                                      MinGW-w64 cross compiler, Python, and
#                                      the playground's (--web)
#   scripts/install-deps.sh --web      what the playground's page needs:
#                                      emscripten, Node and npm; Chromium and
#                                      its driver with Selenium for its tests
set -euo pipefail

need=()
# The playground: the engine built to WebAssembly, the page bundled with npm's
# packages, and a real browser for its tests.
web_packages() {
  command -v emcc >/dev/null || need+=(emscripten)
  command -v node >/dev/null || need+=(nodejs)
  command -v npm >/dev/null || need+=(npm)
  command -v chromium >/dev/null || need+=(chromium)
  command -v chromedriver >/dev/null || need+=(chromium-driver)
  /usr/bin/python3 -c 'import selenium' 2>/dev/null || need+=(python3-selenium)
}
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v pkg-config >/dev/null || need+=(pkg-config)
# cairo's and fontconfig's headers; the libraries are loaded only to print.
[[ -e /usr/include/cairo/cairo-pdf.h ]] || need+=(libcairo2-dev)
# libattr: a formatted file takes the source's extended attributes and ACLs.
[[ -e /usr/include/attr/libattr.h ]] || need+=(libattr1-dev)
# The EditorConfig library, for the projects' .editorconfig files.
[[ -e /usr/include/editorconfig/editorconfig.h ]] || need+=(libeditorconfig-dev)
[[ -e /usr/include/nlohmann/json.hpp ]] || need+=(nlohmann-json3-dev)
if [[ "${1:-}" == "--windows" ]]; then
  # The posix thread model: the win32 one has no std::thread or std::mutex.
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
  command -v wine64 >/dev/null || [[ -x /usr/lib/wine/wine64 ]] || need+=(wine64)
  command -v wine >/dev/null || need+=(wine)
  [[ -e /usr/src/googletest/CMakeLists.txt ]] || need+=(googletest)
  command -v tmux >/dev/null || need+=(tmux)
elif [[ "${1:-}" == "--web" ]]; then
  web_packages
elif [[ "${1:-}" == "--package" ]]; then
  web_packages
  command -v git >/dev/null || need+=(git)
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
  command -v python3 >/dev/null || need+=(python3)
  command -v gzip >/dev/null || need+=(gzip)
  # CPack's DEB generator finds the binaries with file and their
  # dependencies with dpkg-shlibdeps.
  command -v file >/dev/null || need+=(file)
  command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
  command -v lintian >/dev/null || need+=(lintian)
  # The rpm, made by CPack's RPM generator and checked by rpmlint.
  command -v rpmbuild >/dev/null || need+=(rpm)
  command -v rpmlint >/dev/null || need+=(rpmlint)
  command -v xz >/dev/null || need+=(xz-utils)
elif [[ "${1:-}" != "--build" ]]; then
  [[ -e /usr/include/gtest/gtest.h ]] || need+=(libgtest-dev)
  command -v tmux >/dev/null || need+=(tmux)
  command -v groff >/dev/null || need+=(groff-base)
  # The man page's lint; the shells the completions are tried in.
  command -v mandoc >/dev/null || need+=(mandoc)
  command -v zsh >/dev/null || need+=(zsh)
  command -v fish >/dev/null || need+=(fish)
  [[ -e /usr/share/bash-completion/bash_completion ]] || need+=(bash-completion)
  command -v git >/dev/null || need+=(git)
  command -v python3 >/dev/null || need+=(python3)
  # CI's compiler cache: its builds of the same sources with the same flags
  # (the packages built twice, the fresh clone's build) compile once.
  command -v ccache >/dev/null || need+=(ccache)
  # The print server with its filters, the driverless printer and the PDF
  # checks of the print tests; the PDF listing's library and font.
  for package in cups cups-client cups-filters cups-ipp-utils poppler-utils \
                 libcairo2-dev fonts-dejavu-core avahi-daemon dbus; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || need+=("$package")
  done
  # The editors the language server's tests run as its clients.
  command -v nvim >/dev/null || need+=(neovim)
  command -v emacs >/dev/null || need+=(emacs-nox)
  dpkg-query -W -f='${Status}' elpa-eglot 2>/dev/null | grep -q 'ok installed' || need+=(elpa-eglot)
  command -v clang++ >/dev/null || need+=(clang)
  # Attributes and ACLs set and read back by the tests; exFAT and FAT disks
  # in a loop image, mounted over FUSE, for the disks without hard links.
  # libfuse3 for the tests' own power-cut disk.
  [[ -e /usr/include/fuse3/fuse.h ]] || need+=(libfuse3-dev)
  for package in attr acl exfatprogs exfat-fuse dosfstools fusefat; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || need+=("$package")
  done
  compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a' >/dev/null ||
    need+=(libclang-rt-dev)
  web_packages
fi
[[ ${#need[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "missing packages: ${need[*]} (install them, e.g. sudo apt-get install ${need[*]})" >&2
  exit 1
fi
echo "installing ${need[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Another install under way (a second checkout's tests) is waited for.
apt-get -o DPkg::Lock::Timeout=600 update -qq >/dev/null
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}" >/dev/null
