# Installing the editor as a desktop program: the usual layout under the prefix, the desktop
# entry, the AppStream data, the icon and the man page; CPack builds the Debian package.
include(GNUInstallDirs)

# The programs find the button library in lib/ next to bin/ wherever the prefix is.
set_target_properties(korvan6 PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS korvan6 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The button library under lib/, and a manifest beside the installed program naming it there.
install(TARGETS Brinkey LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
brinkey_write_manifest("${CMAKE_BINARY_DIR}/install/korvan6.manifest"
  "../${CMAKE_INSTALL_LIBDIR}/$<TARGET_SONAME_FILE_NAME:Brinkey>")
install(FILES ${CMAKE_BINARY_DIR}/install/korvan6.manifest DESTINATION ${CMAKE_INSTALL_BINDIR})
# The help pages.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvan6/help)

set(_res ${PROJECT_SOURCE_DIR}/resources)
install(FILES ${_res}/korvan6.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_res}/io.github.korvan6.Korvan6.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_res}/icons/korvan6.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_res}/man/korvan6.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvan6)
set(CPACK_PACKAGE_VENDOR "Korvan6 developers")
set(CPACK_PACKAGE_CONTACT "Korvan6 developers <korvan6@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Text, binary and RTF editor for files of any size")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvan6 (Visual Orvelle) edits files of any size one block at a time and saves an edited block by rebuilding the file around it.")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
