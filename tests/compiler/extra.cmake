# The independent reader of the variable files: libtifiles (Debian: libtifiles-dev, pkg-config).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TIFILES REQUIRED IMPORTED_TARGET tifiles2)
target_link_libraries(${target} PRIVATE PkgConfig::TIFILES)
