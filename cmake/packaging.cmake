# SPDX-License-Identifier: GPL-3.0-or-later
# cpack -G DEB in a build folder makes a Debian package of what cmake
# --install puts in place; its library dependencies come from the binaries.
set(CPACK_PACKAGE_NAME velvamix)
set(CPACK_PACKAGE_VENDOR "The Velvamix developers")
set(CPACK_PACKAGE_CONTACT "The Velvamix developers <dev@velvamix.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "live video-mixing instrument played from the keyboard")
# Lines of at most 80 characters, as Debian's terminals show them.
set(CPACK_PACKAGE_DESCRIPTION "\
Velvamix puts short video clips on the 40 character keys of the keyboard, in
12 banks, and plays them live in full screen: holding keys plays their clips
as up to three layers, modifier keys choose how the layers blend and switch
post effects on. An editor window shows the keyboard with clip thumbnails, and
keymaps are saved to .kmp files. velvamix-tool checks clips, scripts keymaps
and renders performances without a display.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://velvamix.example.org/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_VELVAMIX_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/strip_notes.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no binary names them: the X11 platform plugin, and
# Qt's own translations for its buttons and file dialog.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic | fonts-noto-cjk")

# What Debian wants of every package besides the programs: the licence in
# its machine-readable form and the changelog, compressed as Debian has it.
include(GNUInstallDirs)
find_program(VELVAMIX_GZIP gzip REQUIRED)
set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/cmake/debian/changelog -DOUT=${changelog}
          -DGZIP=${VELVAMIX_GZIP} -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(velvamix_debian_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
include(CPack)
