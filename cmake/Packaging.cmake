# The Debian package for Linux desktops: `cmake --build BUILD --target package`
# leaves transzarbowinitaca_<version>_<arch>.deb in BUILD. It installs the batch
# tool transzarbo and the desktop program in /usr/bin, the help pages (help/)
# in /usr/share/transzarbowinitaca/ayuda, where the program finds them from its
# bin/ folder, a menu entry with its icon, Spanish manual pages, and the sample
# school in /usr/share/doc/transzarbowinitaca/ejemplos.
# scripts/test-package.sh builds, unpacks, runs and checks it.
if(WIN32)
  return()
endif()

include(GNUInstallDirs)
set(tz_package transzarbowinitaca)
set(tz_linux ${CMAKE_SOURCE_DIR}/packaging/linux)
set(tz_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${tz_package})
set(tz_staged ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS transzarbo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET TransZarboWinITACA)
  install(TARGETS TransZarboWinITACA RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${tz_linux}/${tz_package}.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${tz_linux}/${tz_package}.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/examples/centro-ejemplo.xml
              ${CMAKE_SOURCE_DIR}/examples/centro-ejemplo-utf8.xml
        DESTINATION ${tz_docdir}/ejemplos)
install(FILES ${tz_linux}/copyright DESTINATION ${tz_docdir})

# Manual pages and the changelog go compressed, as Debian wants them.
find_program(TZ_GZIP gzip REQUIRED)
configure_file(${tz_linux}/changelog.in ${tz_staged}/changelog @ONLY)
set(tz_compressed)
foreach(source ${tz_linux}/transzarbo.1 ${tz_linux}/TransZarboWinITACA.1 ${tz_staged}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${tz_staged}/${name}.gz
    COMMAND ${TZ_GZIP} -9nc ${source} > ${tz_staged}/${name}.gz
    DEPENDS ${source}
    VERBATIM)
  list(APPEND tz_compressed ${tz_staged}/${name}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${tz_compressed})
install(FILES ${tz_staged}/transzarbo.1.gz ${tz_staged}/TransZarboWinITACA.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${tz_staged}/changelog.gz DESTINATION ${tz_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${tz_package})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TransZarboWinITACA")
set(CPACK_PACKAGE_CONTACT "Equipo de TransZarboWinITACA <transzarbowinitaca@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pasa datos de horarios entre ITACA y ZarboWin")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lleva los datos de un centro educativo valenciano del documento XML que
exporta ITACA a las tablas de trabajo dBase del programa de horarios
ZarboWin, y el horario que hace ZarboWin a un documento nuevo para ITACA.

Incluye el programa de escritorio TransZarboWinITACA, la herramienta por
lotes transzarbo, la ayuda en español y un centro de ejemplo.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugin at run time, out of dpkg-shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
