# Compiler settings shared by every target of the project.

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

option(HM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(HM_WERROR "Treat warnings as errors" OFF)
option(HM_FUZZ "Build the fuzz targets with clang's libFuzzer (the fuzz preset)" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # base_dir and hash_dir let a clone in another folder hit the same cache
  # entries. The sloppiness lets ccache cache compiles that use the test
  # programs' precompiled header (they also get -fpch-preprocess).
  set(CMAKE_C_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

add_library(hm_options INTERFACE)
target_compile_options(hm_options INTERFACE
  -Wall -Wextra
  # Paths in debug info and __FILE__ relative to the checkout, so builds from
  # different folders are identical.
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
target_include_directories(hm_options INTERFACE ${CMAKE_SOURCE_DIR})
if(HM_WERROR)
  target_compile_options(hm_options INTERFACE -Werror)
endif()
if(HM_SANITIZE)
  target_compile_options(hm_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(hm_options INTERFACE -fsanitize=address,undefined)
endif()

if(HM_FUZZ)
  # Every library is instrumented for coverage; only the fuzz programs link
  # libFuzzer's main (fuzz/CMakeLists.txt).
  target_compile_options(hm_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(hm_options INTERFACE -fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)
target_link_libraries(hm_options INTERFACE Threads::Threads)

# Flags of the test programs' own sources (and of their precompiled header,
# which must be built with the same ones). HM_TEST_OPTIMIZE replaces the
# optimisation level for them alone: most of a test file's compile time under
# the sanitizers is code generation, and tests need little optimising, while
# the libraries under test keep theirs.
set(HM_TEST_OPTIMIZE "" CACHE STRING "Optimisation flag for test sources only, e.g. -O0; empty keeps the build's")
add_library(hm_testflags INTERFACE)
# SDL2's flags define _REENTRANT for some tests; all get it so one
# precompiled header fits every test program.
target_compile_definitions(hm_testflags INTERFACE _REENTRANT)
if(HM_TEST_OPTIMIZE)
  target_compile_options(hm_testflags INTERFACE ${HM_TEST_OPTIMIZE})
endif()
if(CCACHE_PROGRAM)
  target_compile_options(hm_testflags INTERFACE -fpch-preprocess)
endif()
