# Firebird 3 client: the C++ interface headers and libfbclient.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h PATHS /usr/include REQUIRED)
find_library(FIREBIRD_CLIENT_LIBRARY NAMES fbclient PATHS /usr/lib/x86_64-linux-gnu REQUIRED)
add_library(Firebird::Client UNKNOWN IMPORTED)
set_target_properties(Firebird::Client PROPERTIES
  IMPORTED_LOCATION ${FIREBIRD_CLIENT_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})
