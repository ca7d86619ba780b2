# The rpm, made by CPack's RPM generator from the tarball's build
# (scripts/package.sh): /usr/bin/zundrel, the man page, the license and
# CHANGELOG.md. The build's time and host come from SOURCE_DATE_EPOCH and a
# fixed name, and every file's time is clamped to it, so that the same
# commit gives the same bytes.
# gzip -n: no name and no time in the man page.
set(rpm_docs ${CMAKE_BINARY_DIR}/rpm-docs)
add_custom_command(OUTPUT ${rpm_docs}/zundrel.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${rpm_docs}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" _ ${PROJECT_SOURCE_DIR}/docs/zundrel.1 ${rpm_docs}/zundrel.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/zundrel.1 VERBATIM)
add_custom_target(zundrel_rpm_docs ALL DEPENDS ${rpm_docs}/zundrel.1.gz)
install(FILES ${rpm_docs}/zundrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/zundrel)
install(FILES CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zundrel)

set(CPACK_GENERATOR RPM)
set(CPACK_PACKAGE_NAME zundrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP Development/Tools)
set(CPACK_RPM_PACKAGE_URL https://github.com/zundrel/zundrel)
set(CPACK_RPM_PACKAGE_VENDOR "the ZUNDREL authors")
set(CPACK_PACKAGE_CONTACT "the ZUNDREL authors <zundrel@users.noreply.invalid>")
set(CPACK_RPM_PACKAGE_SUMMARY "Re-indent QuickBasic source files")
set(CPACK_RPM_PACKAGE_DESCRIPTION "ZUNDREL rebuilds the leading blanks of every line of a QuickBasic program
from the nesting of its blocks, puts trailing comments on a 16-column grid
and comment lines, labels and declarations at column 1. Its tool mode
(--check, --diff, standard input, folders, in place) serves git, CI, hooks
and editors.")
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager the ZUNDREL authors <zundrel@users.noreply.invalid>
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1 /usr/share/licenses /usr/share/doc)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
