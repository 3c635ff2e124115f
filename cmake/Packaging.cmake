# `cmake --install` and `cpack -G DEB`: the program under /usr/lib with a
# starter in /usr/bin that reads the site's settings from /etc, the report
# projects and schema (with the folder tool that uses them), a desktop entry.
include(GNUInstallDirs)
set(TORVENIX_SHARE ${CMAKE_INSTALL_DATADIR}/torvenix-relatorios)

install(TARGETS torvenix-relatorios RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/torvenix-relatorios)
install(DIRECTORY ${TORVENIX_FIREBIRD_ROOT}/ DESTINATION ${CMAKE_INSTALL_LIBDIR}/torvenix-relatorios/firebird
        PATTERN libfbintl.so EXCLUDE)
install(PROGRAMS packaging/torvenix-relatorios.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME torvenix-relatorios)
install(DIRECTORY rpt db DESTINATION ${TORVENIX_SHARE})
install(PROGRAMS tools/create-torvenix-folder DESTINATION ${TORVENIX_SHARE}/tools)
install(FILES packaging/torvenix-relatorios.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/torvenix-relatorios.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md docs/deployment.md docs/reports.md docs/exportar.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The site's settings; a conffile, so upgrades keep the site's edits.
install(FILES packaging/torvenix-relatorios.conf DESTINATION /etc/torvenix-relatorios)
# The month's reports on a schedule: a service and its timer, installed
# disabled (no [Install] is acted on), and their settings, which hold a password.
install(PROGRAMS packaging/relatorios-mensais DESTINATION ${TORVENIX_SHARE}/tools)
install(FILES packaging/systemd/torvenix-relatorios-mensal.service
              packaging/systemd/torvenix-relatorios-mensal.timer
        DESTINATION /lib/systemd/system)
install(FILES packaging/relatorios-mensais.conf DESTINATION /etc/torvenix-relatorios
        PERMISSIONS OWNER_READ OWNER_WRITE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvenix-relatorios)
set(CPACK_PACKAGE_VENDOR "Farmácia Olma")
set(CPACK_PACKAGE_CONTACT "Equipe TORVENIX <ti@farmacia-olma.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "TORVENIX reporting program: delivery lists, statistics, lot tracing")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
# Libraries the program links come from dpkg-shlibdeps; these it loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, firebird3.0-common, firebird3.0-utils, qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/conffiles
     "/etc/torvenix-relatorios/torvenix-relatorios.conf\n/etc/torvenix-relatorios/relatorios-mensais.conf\n")
set(TORVENIX_INSTALLED_ROOT /usr/${CMAKE_INSTALL_LIBDIR}/torvenix-relatorios/firebird)
foreach(_script postinst prerm triggers)
  configure_file(packaging/${_script}.in ${PROJECT_BINARY_DIR}/packaging/${_script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/packaging/conffiles ${PROJECT_BINARY_DIR}/packaging/postinst
    ${PROJECT_BINARY_DIR}/packaging/prerm ${PROJECT_BINARY_DIR}/packaging/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
