# The pack test compiles the document it reads back and checks the variable file with libtifiles,
# through the compiler tests' reader (Debian: libtifiles-dev, pkg-config).
target_sources(${target} PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../compiler/tifiles_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../compiler/compiler_fixture.cpp)
target_link_libraries(${target} PRIVATE tx_compiler)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TIFILES REQUIRED IMPORTED_TARGET tifiles2)
target_link_libraries(${target} PRIVATE PkgConfig::TIFILES)
# The hardening tests drive the editor in a pty of their own (forkpty), read it through libvterm, and
# preload a slow fsync() to catch it in the middle of a save.
target_link_libraries(${target} PRIVATE vterm util)
add_library(slow_fsync SHARED ${CMAKE_CURRENT_LIST_DIR}/slow_fsync.c)
target_link_libraries(slow_fsync PRIVATE dl)
add_dependencies(${target} slow_fsync)
target_compile_definitions(${target} PRIVATE SLOW_FSYNC_LIBRARY="$<TARGET_FILE:slow_fsync>")
