# `cmake --install` and `cpack -G DEB`: the program under /usr/lib with a
# starter in /usr/bin that reads the site's settings from /etc, the report
# projects and schema (with the folder tool that uses them), a desktop entry,
# the manual page and the pharmacist's guide.
include(GNUInstallDirs)
set(TORVENIX_SHARE ${CMAKE_INSTALL_DATADIR}/torvenix-relatorios)
set(TORVENIX_DOC ${CMAKE_INSTALL_DATADIR}/doc/torvenix-relatorios)
set(TORVENIX_PACKAGING ${PROJECT_BINARY_DIR}/packaging)
set(TORVENIX_INSTALLED_ROOT /usr/${CMAKE_INSTALL_LIBDIR}/torvenix-relatorios/firebird)

install(TARGETS torvenix-relatorios RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/torvenix-relatorios)
# The installed engine root: its own firebird.conf and relative links to the
# parts of the system's root the engine reads (messages, plugins and their
# configuration, UDFs); the character set module is copied by postinst.
file(REMOVE_RECURSE ${TORVENIX_PACKAGING}/firebird)
file(MAKE_DIRECTORY ${TORVENIX_PACKAGING}/firebird/intl)
foreach(_entry firebird.msg plugins plugins.conf UDF)
  file(RELATIVE_PATH _target ${TORVENIX_INSTALLED_ROOT} ${FIREBIRD_SYSTEM_ROOT}/${_entry})
  file(CREATE_LINK ${_target} ${TORVENIX_PACKAGING}/firebird/${_entry} SYMBOLIC)
endforeach()
configure_file(packaging/firebird.conf ${TORVENIX_PACKAGING}/firebird/firebird.conf COPYONLY)
install(DIRECTORY ${TORVENIX_PACKAGING}/firebird/ DESTINATION ${CMAKE_INSTALL_LIBDIR}/torvenix-relatorios/firebird)

install(PROGRAMS packaging/torvenix-relatorios.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME torvenix-relatorios)
install(DIRECTORY rpt db DESTINATION ${TORVENIX_SHARE})
install(PROGRAMS tools/create-torvenix-folder DESTINATION ${TORVENIX_SHARE}/tools)
install(FILES packaging/torvenix-relatorios.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/torvenix-relatorios.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md docs/deployment.md docs/reports.md docs/exportar.md docs/guia.md
              packaging/copyright
        DESTINATION ${TORVENIX_DOC})
install(DIRECTORY docs/images DESTINATION ${TORVENIX_DOC})

# Debian's changelog, compressed as dpkg-deb expects (no name, no time stamp).
configure_file(packaging/changelog.in ${TORVENIX_PACKAGING}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${TORVENIX_PACKAGING}/changelog
                OUTPUT_FILE ${TORVENIX_PACKAGING}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${TORVENIX_PACKAGING}/changelog.gz DESTINATION ${TORVENIX_DOC})

# The manual page: its synopsis is the program's own --help, put in at build
# time so the two never differ.
add_custom_command(
  OUTPUT ${TORVENIX_PACKAGING}/torvenix-relatorios.1.gz
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:torvenix-relatorios>
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/torvenix-relatorios.1.in
          -DOUTPUT=${TORVENIX_PACKAGING}/torvenix-relatorios.1 -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  DEPENDS torvenix-relatorios packaging/torvenix-relatorios.1.in cmake/ManPage.cmake
  COMMENT "Manual page from the program's --help")
add_custom_target(manual ALL DEPENDS ${TORVENIX_PACKAGING}/torvenix-relatorios.1.gz)
install(FILES ${TORVENIX_PACKAGING}/torvenix-relatorios.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The site's settings; a conffile, so upgrades keep the site's edits.
install(FILES packaging/torvenix-relatorios.conf DESTINATION /etc/torvenix-relatorios)
# The month's reports on a schedule: a service and its timer, installed
# disabled (no [Install] is acted on), and their settings, which hold a password.
install(PROGRAMS packaging/relatorios-mensais DESTINATION ${TORVENIX_SHARE}/tools)
install(FILES packaging/systemd/torvenix-relatorios-mensal.service
              packaging/systemd/torvenix-relatorios-mensal.timer
        DESTINATION /lib/systemd/system)
install(FILES packaging/tmpfiles.conf DESTINATION /usr/lib/tmpfiles.d RENAME torvenix-relatorios.conf)
install(FILES packaging/relatorios-mensais.conf DESTINATION /etc/torvenix-relatorios
        PERMISSIONS OWNER_READ OWNER_WRITE)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME torvenix-relatorios)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvenix-relatorios)
set(CPACK_PACKAGE_VENDOR "Farmácia Olma")
set(CPACK_PACKAGE_CONTACT "Equipe TORVENIX <ti@farmacia-olma.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pharmacy reports: delivery lists, statistics, lot tracing")
# The extended description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The reporting program of the TORVENIX compounding-pharmacy system, in
Brazilian Portuguese. Pharmacists log in and get, for a period, the delivery
lists of prescriptions per health unit, statistics as reports and charts,
the annual production, the tracing of raw-material and medication lots and
the homeopathic matrices listing, from the pharmacy's Firebird 3 databases
(opened by the embedded engine or through a Firebird server).

A command line writes the same reports to PDF, CSV and .xlsx files, and a
systemd timer (installed disabled) writes each month's lists into a folder
readable only by the group firebird, whose members share the engine's files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# Libraries the program links come from dpkg-shlibdeps; these it loads at run
# time, or its maintainer scripts call.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, firebird3.0-common, firebird3.0-utils, qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, adduser, init-system-helpers (>= 1.54~)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
file(WRITE ${TORVENIX_PACKAGING}/conffiles
     "/etc/torvenix-relatorios/torvenix-relatorios.conf\n/etc/torvenix-relatorios/relatorios-mensais.conf\n")
set(FIREBIRD_INTL_MODULE ${FIREBIRD_SYSTEM_ROOT}/intl/libfbintl.so)
foreach(_script postinst prerm triggers)
  configure_file(packaging/${_script}.in ${TORVENIX_PACKAGING}/${_script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()
configure_file(packaging/postrm ${TORVENIX_PACKAGING}/postrm COPYONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${TORVENIX_PACKAGING}/conffiles ${TORVENIX_PACKAGING}/postinst ${TORVENIX_PACKAGING}/prerm
    ${TORVENIX_PACKAGING}/postrm ${TORVENIX_PACKAGING}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
