# The renderer is checked through libvterm; the pty harness needs forkpty.
target_link_libraries(${target} PRIVATE vterm util)
# Sixel images are checked through libsixel's sixel2png (Debian: libsixel-bin), read back with libpng.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../preview/png_reader.cpp)
find_package(PNG REQUIRED)
target_link_libraries(${target} PRIVATE PNG::PNG)
