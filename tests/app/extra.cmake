# The live view's hook is set for these screen tests too.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../editors/live_view_on.cpp)
target_link_libraries(${target} PRIVATE vterm)
