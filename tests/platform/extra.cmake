# The renderer is checked through libvterm; the pty harness needs forkpty.
target_link_libraries(${target} PRIVATE vterm util)
