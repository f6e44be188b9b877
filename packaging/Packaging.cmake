# What `cmake --install` puts beside the program, and the Debian package made of it (cpack -G DEB,
# see scripts/build-deb.sh).

set(QUORVA_APP_ID io.github.norvane.quorva)

install(FILES packaging/${QUORVA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${QUORVA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/icons/quorva.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES resources/icons/quorva.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

# Debian's documentation files: the copyright, the changelog and the manual page, compressed without a time stamp
# so that two builds give the same bytes.
set(QUORVA_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
set(QUORVA_MANPAGE_GZ ${CMAKE_BINARY_DIR}/packaging/quorva.1.gz)
foreach(pair "changelog;${QUORVA_CHANGELOG_GZ}" "quorva.1;${QUORVA_MANPAGE_GZ}")
    list(GET pair 0 source)
    list(GET pair 1 compressed)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
        COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/${source} > ${compressed}
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${source}
        COMMENT "Compressing ${source}"
        VERBATIM)
endforeach()
add_custom_target(quorva_package_docs ALL DEPENDS ${QUORVA_CHANGELOG_GZ} ${QUORVA_MANPAGE_GZ})
install(FILES packaging/copyright ${QUORVA_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorva)
install(FILES ${QUORVA_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The applet viewer's classes sit beside the launcher that loads them from its own folder.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME quorva)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorva)
set(CPACK_PACKAGE_VENDOR Norvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Norvane <quorva@norvane.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Java editor for learners, in Japanese")
set(CPACK_PACKAGE_DESCRIPTION "Quorva is a small editor for Java programs made for beginners. In one window
a learner writes a Java application or applet, compiles it with javac in one
keystroke, reads the compiler's messages under the editor, double-clicks one
to land on the broken line, and runs the program in a terminal window.
.
The interface is Japanese and source files are Shift_JIS (code page 932).
A JDK installed on the computer is found at the first start.")
# The Qt libraries come from the program's own links; what it loads or starts by name is listed:
# Qt's X11 platform and SVG plugins, Qt's Japanese texts, a JDK with the compiler and AWT for
# the applet viewer, a terminal for runs, and a font with Japanese glyphs.
# Debian packs Qt's SVG plugins in the SVG library before Qt 6.6 (Debian 12 has 6.4) and apart
# from it, as qt6-svg-plugins, from 6.6 on (Debian 13): the package names the one its Qt has.
if(Qt6_VERSION VERSION_LESS 6.6)
    set(QUORVA_DEB_SVG_PLUGINS libqt6svg6)
else()
    set(QUORVA_DEB_SVG_PLUGINS qt6-svg-plugins)
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, ${QUORVA_DEB_SVG_PLUGINS}, qt6-translations-l10n, default-jdk | openjdk-17-jdk | java-sdk, xterm | x-terminal-emulator, fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
