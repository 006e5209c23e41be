# The renderer is checked through libvterm; the pty harness needs forkpty.
target_link_libraries(${target} PRIVATE vterm util)
# Sixel images are checked through libsixel's sixel2png (Debian: libsixel-bin), read back with libpng.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../preview/png_reader.cpp)
find_package(PNG REQUIRED)
target_link_libraries(${target} PRIVATE PNG::PNG)
# The terminfo reader is checked against ncurses' own reading of the system's database.
find_package(Curses REQUIRED)
target_include_directories(${target} PRIVATE ${CURSES_INCLUDE_DIRS})
target_link_libraries(${target} PRIVATE ${CURSES_LIBRARIES})
