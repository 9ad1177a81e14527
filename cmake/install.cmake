# Installing, and the .deb package. Everything of the program lies in one private directory, the
# program with its help files beside it and its libraries, which it finds through $ORIGIN and by
# its own place; bin holds a link to it.
include(GNUInstallDirs)

set(MOXAN_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/moxan)
set(MOXAN_LIBRARIES moxansystem moxanwindow moxanmedia utilbox pixform ctlkit prodcfg filepick
    clipio16 clipio32)

install(TARGETS ${MOXAN_LIBRARIES} LIBRARY DESTINATION ${MOXAN_INSTALL_DIR})
install(TARGETS clipconv RUNTIME DESTINATION ${MOXAN_INSTALL_DIR})
install(FILES help/clipconv.md DESTINATION ${MOXAN_INSTALL_DIR} RENAME clipconv.hlp)
install(FILES help/products.md DESTINATION ${MOXAN_INSTALL_DIR} RENAME products.hlp)
install(FILES help/gloss.md DESTINATION ${MOXAN_INSTALL_DIR} RENAME gloss.hlp)
# A relative link, so that the tree can be moved to any prefix.
file(RELATIVE_PATH program_from_bin /${CMAKE_INSTALL_BINDIR} /${MOXAN_INSTALL_DIR}/clipconv)
install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ${program_from_bin}
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/clipconv\" SYMBOLIC)")
install(FILES data/desktop/moxan-streamwright.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/desktop/moxan-streamwright.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moxan-streamwright)
set(CPACK_PACKAGE_VENDOR "Moxan")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Batch converter: AVI to MPEG-1, MPEG-1 to AVI, WAV to MP2 and MP2 to WAV")
set(CPACK_PACKAGE_CONTACT "Moxan Streamwright maintainers <maintainers@moxan.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins")
include(CPack)
