# What an installation holds beside the two programs (their install() rules are in src/ui and
# src/cli): manual pages, bash completion, AppStream metainfo, the themes and the copyright file;
# and the Debian package that CPack makes of it (./scripts/package.sh). The data files live in
# packaging/.
include(GNUInstallDirs)

option(QL_DEBIAN_PACKAGE "Install the files only the Debian package holds (its changelog)" OFF)

set(QL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(QL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorvalinde)
# Every directory an installation makes is rwxr-xr-x, whatever the umask of the one who runs it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Files installed compressed, as Debian wants manual pages and changelogs: gzip -9n stores no name
# and no time, so the bytes depend on the text alone.
find_program(QL_GZIP gzip REQUIRED)
set(QL_PACKAGING_FILES)
function(ql_gzipped source name)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${output}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
    COMMAND ${QL_GZIP} -9nf ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(QL_PACKAGING_FILES ${QL_PACKAGING_FILES} ${output}.gz PARENT_SCOPE)
endfunction()

set(QL_MAN_PAGES quorvalinde-cli.1)
if(QL_BUILD_UI)
  list(APPEND QL_MAN_PAGES quorvalinde.1)
endif()
foreach(page ${QL_MAN_PAGES})
  ql_gzipped(${QL_PACKAGING_DIR}/man/${page} ${page})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
if(QL_DEBIAN_PACKAGE)
  ql_gzipped(${QL_PACKAGING_DIR}/changelog changelog.Debian)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${QL_DOC_DIR})
  install(FILES ${QL_PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME quorvalinde)
endif()
add_custom_target(ql_packaging_files ALL DEPENDS ${QL_PACKAGING_FILES})

install(FILES ${QL_PACKAGING_DIR}/bash-completion/quorvalinde-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
if(QL_BUILD_UI)
  install(FILES ${QL_PACKAGING_DIR}/metainfo/org.example.quorvalinde.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
file(GLOB QL_THEMES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/themes/*.qvl)
install(FILES ${QL_THEMES} DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvalinde/themes)
install(FILES ${QL_PACKAGING_DIR}/copyright DESTINATION ${QL_DOC_DIR})

# Stripping leaves the .comment section (the compilers' version strings) and the .note section
# in a binary; an installation that strips (cmake --install --strip, and CPack) removes them too,
# as Debian's packaging tools do. The programs' own install() rules have run by then.
if(CMAKE_STRIP)
  set(QL_PROGRAMS $<TARGET_FILE_NAME:quorvalinde-cli>)
  if(QL_BUILD_UI)
    list(APPEND QL_PROGRAMS $<TARGET_FILE_NAME:quorvalinde>)
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program ${QL_PROGRAMS})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# The Debian package. Its version is the project's with Debian revision 1; packaging/changelog
# must begin with that version.
set(QL_DEBIAN_REVISION 1)
if(QL_DEBIAN_PACKAGE)
  file(STRINGS ${QL_PACKAGING_DIR}/changelog QL_CHANGELOG_TOP LIMIT_COUNT 1)
  if(NOT QL_CHANGELOG_TOP MATCHES "^quorvalinde \\(${PROJECT_VERSION}-${QL_DEBIAN_REVISION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with '${QL_CHANGELOG_TOP}'; the package is "
                        "${PROJECT_VERSION}-${QL_DEBIAN_REVISION}: add an entry for it")
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvalinde)
set(CPACK_PACKAGE_VENDOR "The QuorvaLinde developers")
set(CPACK_PACKAGE_CONTACT "The QuorvaLinde developers <author@quorvalinde.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quorvalinde.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "static web galleries from folders of photographs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "QuorvaLinde turns a folder of JPEG and BMP photographs into a static web
gallery: resized JPEG copies, thumbnails, paged index pages and one page per
image, built from your own HTML templates with macros for page numbers and
the links between pages. EXIF recording dates can order the photos, and the
EXIF, IPTC and comment sections travel into the resized copies.

The package holds the Qt window (quorvalinde), the command-line program
(quorvalinde-cli) and three themes: the classic pages, and two HTML5 themes
whose pages fit phone screens and answer the arrow keys.")
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QL_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the packages of the libraries the programs link, found by dpkg-shlibdeps
# (Qt's X11 platform plugin comes with libqt6gui6). xdg-open opens the gallery when asked to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
