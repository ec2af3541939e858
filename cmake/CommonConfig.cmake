# One place for the compile settings of every Sorvane target.
add_library(sorvane_config INTERFACE)
target_compile_features(sorvane_config INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(sorvane_config INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wold-style-cast)
# Warnings stop the build in CI and in the Makefile's builds, which pass
# SORVANE_WERROR=ON. Builds made elsewhere (other compilers, other
# optimisation levels) leave it off, so a new compiler's warning cannot stop them.
option(SORVANE_WERROR "Treat compiler warnings as errors" OFF)
# GCC 12 at -O3 reports overlapping copies inside std::string's own insert
# and assign wherever a literal meets a number's text ("f" + to_string(i)),
# depending on what else is inlined there: a false -Wrestrict that GCC 13
# no longer gives (GCC bug 105329). It is left off for that compiler only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(sorvane_config INTERFACE -Wno-restrict)
endif()
if(SORVANE_WERROR)
  target_compile_options(sorvane_config INTERFACE -Werror)
endif()
target_compile_definitions(sorvane_config INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT _FILE_OFFSET_BITS=64)
# On a share the walk goes into a folder listed ahead before a helper has
# answered whether its parent still names it, and holds back the reports
# until the answer comes. OFF builds a walk that asks itself, to measure what
# that buys (bench/run --share); not meant for builds that are shipped.
option(SORVANE_SHARE_SPECULATION "Enter folders listed ahead on a share before they are checked" ON)
if(NOT SORVANE_SHARE_SPECULATION)
  target_compile_definitions(sorvane_config INTERFACE SORVANE_SHARE_SPECULATION=0)
endif()
# The assert()s that check the engine's invariants run in the test builds:
# RelWithDebInfo, which the tests are built in, defines NDEBUG, and -UNDEBUG
# comes after it on our targets' command lines. Release builds keep NDEBUG,
# also with the tests (make test-release), and the Debug (sanitizer) builds
# never define it.
if(SORVANE_BUILD_TESTS)
  target_compile_options(sorvane_config INTERFACE $<$<CONFIG:RelWithDebInfo>:-UNDEBUG>)
endif()

if(SORVANE_SANITIZE STREQUAL "address")
  target_compile_options(sorvane_config INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(sorvane_config INTERFACE -fsanitize=address,undefined)
elseif(SORVANE_SANITIZE STREQUAL "thread")
  target_compile_options(sorvane_config INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(sorvane_config INTERFACE -fsanitize=thread)
elseif(NOT SORVANE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "SORVANE_SANITIZE must be empty, address or thread")
endif()
