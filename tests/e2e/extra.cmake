# The pack test compiles the document it reads back and checks the variable file with libtifiles,
# through the compiler tests' reader (Debian: libtifiles-dev, pkg-config).
target_sources(${target} PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../compiler/tifiles_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../compiler/compiler_fixture.cpp)
target_link_libraries(${target} PRIVATE tx_compiler)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TIFILES REQUIRED IMPORTED_TARGET tifiles2)
target_link_libraries(${target} PRIVATE PkgConfig::TIFILES)
