# Golden images and the PNG writer are checked with Debian's libpng, a reader independent of ours.
find_package(PNG REQUIRED)
target_link_libraries(${target} PRIVATE PNG::PNG)
# The live view is read back through libvterm, as the platform tests read the screens.
target_link_libraries(${target} PRIVATE vterm)
