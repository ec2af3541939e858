# The version, the project's address and the install layout, set once in
# project() and GNUInstallDirs, reach the code through one generated header.
# Targets that need them link sorvane_version.
file(RELATIVE_PATH SORVANE_MANUAL_FROM_PROGRAM
  "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DOCDIR}/manual.html")
set(SORVANE_GENERATED_INCLUDE_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/sorvane_version.h.in"
  "${SORVANE_GENERATED_INCLUDE_DIR}/sorvane_version.h" @ONLY)

add_library(sorvane_version INTERFACE)
target_include_directories(sorvane_version INTERFACE "${SORVANE_GENERATED_INCLUDE_DIR}")
