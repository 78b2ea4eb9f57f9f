# Installing the editor as a desktop program: the usual layout under the prefix, the desktop
# entry, the AppStream data, the icons and the man page; CPack builds the Debian package.
# The program korvan6 goes to bin/; what only the editor uses (the preview program, the manifest
# and the button library it names) to its private folder lib/korvan6/, where the editor looks
# for them once installed (platform/core/programfolder.h).
install(TARGETS korvan6 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The library one folder deeper: CPack takes a shared object right under a folder of /usr/lib
# for a public one and would have the package run ldconfig for it.
install(TARGETS Brinkey LIBRARY DESTINATION ${KORVAN_INSTALL_PRIVATEDIR}/components NAMELINK_SKIP)
brinkey_write_manifest("${CMAKE_BINARY_DIR}/install/korvan6.manifest" "components/$<TARGET_SONAME_FILE_NAME:Brinkey>")
install(FILES ${CMAKE_BINARY_DIR}/install/korvan6.manifest DESTINATION ${KORVAN_INSTALL_PRIVATEDIR})
# The help pages.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvan6/help)

set(_res ${PROJECT_SOURCE_DIR}/resources)
install(FILES ${_res}/korvan6.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_res}/io.github.korvan6.Korvan6.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_res}/icons/korvan6.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${_res}/icons/korvan6-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME korvan6.png)
endforeach()

# The man page and the package's changelog are installed compressed, without a time stamp, as
# Debian's policy asks.
find_program(KORVAN_GZIP gzip REQUIRED)
set(_packed ${CMAKE_BINARY_DIR}/install)
add_custom_command(OUTPUT ${_packed}/korvan6.1.gz ${_packed}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_packed}
  COMMAND ${KORVAN_GZIP} -9n -c ${_res}/man/korvan6.1 > ${_packed}/korvan6.1.gz
  COMMAND ${KORVAN_GZIP} -9n -c ${_res}/debian/changelog > ${_packed}/changelog.gz
  DEPENDS ${_res}/man/korvan6.1 ${_res}/debian/changelog
  COMMENT "Compressing the man page and the changelog")
add_custom_target(korvan_packed_docs ALL DEPENDS ${_packed}/korvan6.1.gz ${_packed}/changelog.gz)
install(FILES ${_packed}/korvan6.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian keeps a package's documents under its own name (share/doc/korvan6).
install(FILES ${_packed}/changelog.gz ${_res}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvan6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvan6)
set(CPACK_PACKAGE_VENDOR "Korvan6 developers")
# The address the About boxes give.
set(CPACK_PACKAGE_CONTACT "Korvan6 developers <korvan6@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Text, binary and RTF editor for files of any size")
set(CPACK_PACKAGE_DESCRIPTION [[
Korvan6 (Visual Orvelle) edits files of any size one block at a time and
saves an edited block by rebuilding the file around it, so every byte that
was not edited is kept as it was. Files open in TEXT, BINARY (every byte one
character) or RTF mode, two at a time.]])
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Released binaries carry no debugging symbols; folders are 0755 whatever the builder's umask.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
