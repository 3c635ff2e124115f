# Debian's hardening flags (what dpkg-buildflags gives with hardening=+all):
# fortified libc calls, stack protector, format checks, full RELRO with
# immediate binding. Fortify needs the optimiser, so Debug builds (and the
# sanitizer preset) go without it.
option(TORVENIX_HARDENING "Build with Debian's hardening flags" ON)
if(TORVENIX_HARDENING)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
