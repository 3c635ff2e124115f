# A private Firebird root beside the program (build/firebird, and
# lib/torvenix-relatorios/firebird when installed): links to everything in the
# system's root but its own firebird.conf. The program points FIREBIRD at it.
find_path(FIREBIRD_SYSTEM_ROOT firebird.msg
          PATHS /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird
          NO_DEFAULT_PATH REQUIRED)
set(TORVENIX_FIREBIRD_ROOT ${PROJECT_BINARY_DIR}/firebird)
file(MAKE_DIRECTORY ${TORVENIX_FIREBIRD_ROOT}/intl)
file(GLOB _entries RELATIVE ${FIREBIRD_SYSTEM_ROOT} ${FIREBIRD_SYSTEM_ROOT}/*)
foreach(_entry IN LISTS _entries)
  if(NOT _entry MATCHES "^(firebird\\.conf|intl)$")
    file(CREATE_LINK ${FIREBIRD_SYSTEM_ROOT}/${_entry} ${TORVENIX_FIREBIRD_ROOT}/${_entry} SYMBOLIC)
  endif()
endforeach()
# The engine refuses character sets whose module it reaches through a link:
# the module must be a file of this root. Installed, the package's scripts
# copy it (and copy it again whenever Firebird is upgraded).
set(FIREBIRD_INTL_MODULE ${FIREBIRD_SYSTEM_ROOT}/intl/libfbintl.so)
configure_file(${FIREBIRD_INTL_MODULE} ${TORVENIX_FIREBIRD_ROOT}/intl/libfbintl.so COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/firebird.conf ${TORVENIX_FIREBIRD_ROOT}/firebird.conf
               COPYONLY)
