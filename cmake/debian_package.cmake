# The Debian package, made by CPack's DEB generator (scripts/package.sh):
# /usr/bin/zundrel, the man page gzipped, and the copyright and the
# changelog (made from CHANGELOG.md) in /usr/share/doc/zundrel. Depends comes from the shared
# libraries the binary links (dpkg-shlibdeps); the PDF listing's libraries
# and font, loaded only when a PDF is made, are Recommends. With
# SOURCE_DATE_EPOCH set every file in the package has that time.

# The Debian changelog, made from CHANGELOG.md (whose newest release must
# be the project's version) by scripts/debian_changelog.py.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The copyright file in Debian's machine-readable form, the license's text
# from LICENSE (each line one blank in, an empty line as " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text "${license_text}")
set(package_docs ${CMAKE_BINARY_DIR}/package-docs)
file(WRITE ${package_docs}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: zundrel

Files: *
Copyright: 2026 the ZUNDREL authors
License: Expat

License: Expat
 ${license_text}
")

# gzip -n: no name and no time in the compressed files.
add_custom_command(OUTPUT ${package_docs}/changelog
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/debian_changelog.py
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${package_docs}/changelog ${PROJECT_VERSION}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/scripts/debian_changelog.py VERBATIM)
foreach(pair "${PROJECT_SOURCE_DIR}/docs/zundrel.1;zundrel.1.gz" "${package_docs}/changelog;changelog.gz")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${package_docs}/${compressed}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" _ ${source} ${package_docs}/${compressed}
    DEPENDS ${source} VERBATIM)
endforeach()
add_custom_target(zundrel_package_docs ALL DEPENDS ${package_docs}/zundrel.1.gz ${package_docs}/changelog.gz)
install(FILES ${package_docs}/zundrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_docs}/copyright ${package_docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zundrel)

# Without the compilers' names (the .comment section), as Debian's own
# packages are stripped.
add_custom_command(TARGET zundrel POST_BUILD
  COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:zundrel> VERBATIM)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zundrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the ZUNDREL authors <zundrel@users.noreply.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/zundrel/zundrel)
# xz: a fifth smaller than gzip.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcairo2, libfontconfig1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "re-indent QuickBasic source files
ZUNDREL rebuilds the leading blanks of every line of a QuickBasic program
from the nesting of its blocks, puts trailing comments on a 16-column grid
and comment lines, labels and declarations at column 1.
.
Its DOS command line formats one program with its 80x25 screen, keeps the
old file as NAME.BAK and can print a listing with a table of contents (to
a printer, a print queue or a PDF). Its tool mode (--check, --diff,
standard input, folders, in place) serves git, CI, hooks and editors.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
