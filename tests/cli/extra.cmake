# Pictures made by the command are decoded with Debian's libpng through the preview tests' reader.
find_package(PNG REQUIRED)
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/preview/png_reader.cpp)
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/preview)
target_link_libraries(${target} PRIVATE PNG::PNG)
