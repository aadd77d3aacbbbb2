# The Debian package: "cpack" in the build directory makes it from the install
# rules, with its dependencies computed by dpkg-shlibdeps (package dpkg-dev).

set(VORNE_PACKAGE_MAINTAINER "The vorne developers <vorne@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

# The package's own documents, which only the package installs: the copyright
# in Debian's machine-readable form, made from LICENSE, and the changelog,
# whose newest entry must be this version.
set(debian_documents "${PROJECT_BINARY_DIR}/debian")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${licence}")
set(VORNE_COPYRIGHT_HOLDERS "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" terms_start)
string(SUBSTRING "${licence}" ${terms_start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " VORNE_LICENCE_TERMS " ${terms}")
configure_file(packaging/copyright.in "${debian_documents}/copyright" @ONLY)

file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog" changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^vorne \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog needs an entry for version ${PROJECT_VERSION} on top")
endif()
vorne_compress("${PROJECT_SOURCE_DIR}/packaging/changelog" "${debian_documents}/changelog.gz")

# The README is the readers' and the makers', with the documents and pictures
# it links to for them beside it, so that its links hold where it is
# installed; what developers read stays in the source tree, as the manual
# pages hold the reference.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/TERMINALS.md docs/SSH.md docs/WEB-PAGE.md docs/SAFETY.md docs/title.png
              docs/second-issue-title.png docs/second-issue-menu.png docs/web-page.png
              docs/web-phone.png docs/end-light-terminal.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The package carries the licence in its copyright file instead.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
install(FILES "${debian_documents}/copyright" "${debian_documents}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorne)
set(CPACK_PACKAGE_VENDOR "The vorne developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for the text-mode e-zine Vorne #1")
set(CPACK_PACKAGE_DESCRIPTION
    "vorne shows the e-zine Vorne #1, made for the PC's 80x25 colour text
screen, in a Linux terminal cell for cell: the title picture with its menu
bar, pull-down menus of articles, an article viewer with a progress bar and
full-screen pictures, read byte for byte from the issue's data files.

vorne-issue is the companion tool for the people who write and draw an issue:
it checks an issue directory the way the reader reads it, draws screen images
as PNG, ANSI text or HTML, turns ANSI art into screen images and back, and
makes a fresh issue.

A sample issue is in /usr/share/vorne/issue.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# One package of the default component and the package's own documents.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORNE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# vorne-issue's completion is only read where bash-completion is installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
