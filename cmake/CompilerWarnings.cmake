# One place for the warning flags of every target.
function(torvenix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                           -Wnon-virtual-dtor -Wcast-align -Wunused)
endfunction()

# A library target per source folder, named torvenix_<folder>.
function(torvenix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(torvenix_${name} STATIC ${ARG_SOURCES})
  target_include_directories(torvenix_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(torvenix_${name} PUBLIC ${ARG_DEPENDS})
  torvenix_warnings(torvenix_${name})
endfunction()
