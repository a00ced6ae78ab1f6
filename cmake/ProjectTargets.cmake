# One library per folder: hm_library() builds every .cpp directly in the
# calling folder; hm_tests() builds <folder>/tests/*.cpp into GoogleTest
# programs, one per CTest label, whose cases CTest lists one by one.

function(hm_target_name out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# hm_library([NAME name] [DEPS libs...])
function(hm_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  else()
    hm_target_name(name)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC hm_options ${ARG_DEPS})
  else()
    # Header-only until its first source file lands.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE hm_options ${ARG_DEPS})
  endif()
endfunction()

# hm_suite_target(name [DESTINATION folder]): a target that `./run` needs,
# built by the target "suite": a program the installation holds (installed at
# DESTINATION), one of the local realm's services, or files an install rule
# takes from the build (no DESTINATION). `./run` builds only "suite", so every
# target whose output an install rule names must be listed here.
function(hm_suite_target name)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  if(ARG_DESTINATION)
    install(TARGETS ${name} RUNTIME DESTINATION ${ARG_DESTINATION})
  endif()
  set_property(GLOBAL APPEND PROPERTY HM_SUITE_PROGRAMS ${name})
  if(HM_SANITIZE)
    # The tests run the sanitized programs too (the client and Setup load
    # Mesa's driver): they need the runtime defaults of the test programs.
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/SanitizerOptions.cpp)
  endif()
endfunction()

# hm_program(name [DEPS libs...]): a program of the suite, installed at DESTINATION.
function(hm_program name)
  cmake_parse_arguments(ARG "" "DESTINATION" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE hm_options ${ARG_DEPS})
  if(ARG_DESTINATION)
    hm_suite_target(${name} DESTINATION ${ARG_DESTINATION})
  endif()
endfunction()

# hm_tests([LIBS libs...] [TIMEOUT seconds] [X_STATE files...]
#          [DEFINITIONS defs...] [INCLUDES dirs...] [DEPENDS targets...]):
# the files <folder>/tests/*.cpp become GoogleTest programs whose cases CTest
# lists one by one, each case in a process of its own. A file's name chooses
# its CTest label: *PeerTest.cpp → peer (loopback servers), *DisplayTest.cpp →
# display (needs X), anything else → unit. The files of one label share one
# program, <folder>_UnitTests, <folder>_PeerTests or <folder>_DisplayTests:
# every program links its folder's libraries whole, so one program per file
# would fill the disk with copies. The files named in X_STATE (without .cpp)
# use what one X display shares between all its clients: the selections
# behind the clipboard, the keyboard focus, the pointer. They make the program
# <folder>_SharedDisplayTests, whose cases hold one CTest resource lock, so
# that no two of them run at once. DEFINITIONS, INCLUDES (system headers) and
# DEPENDS (programs the tests start) apply to every test program of the folder.
function(hm_tests)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS;X_STATE;DEFINITIONS;INCLUDES;DEPENDS" ${ARGN})
  hm_target_name(base)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  set(groups)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    if(stem IN_LIST ARG_X_STATE)
      set(group SharedDisplay)
    elseif(stem MATCHES "PeerTest$")
      set(group Peer)
    elseif(stem MATCHES "DisplayTest$")
      set(group Display)
    else()
      set(group Unit)
    endif()
    list(APPEND group_${group} ${source})
    list(APPEND groups ${group})
  endforeach()
  list(REMOVE_DUPLICATES groups)
  foreach(group IN LISTS groups)
    set(name ${base}_${group}Tests)
    set(lock)
    if(group STREQUAL "SharedDisplay")
      set(label display)
      set(lock RESOURCE_LOCK x_display_shared_state)
    else()
      string(TOLOWER ${group} label)
    endif()
    add_executable(${name} ${group_${group}})
    target_link_libraries(${name} PRIVATE hm_options hm_testflags hm_testsupport ${ARG_LIBS} GTest::gmock
                                          GTest::gtest_main)
    target_precompile_headers(${name} REUSE_FROM hm_testpch)
    if(label STREQUAL "display")
      target_link_libraries(${name} PRIVATE hm_displaytest)
    endif()
    if(ARG_DEFINITIONS)
      target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
    endif()
    if(ARG_INCLUDES)
      target_include_directories(${name} SYSTEM PRIVATE ${ARG_INCLUDES})
    endif()
    if(ARG_DEPENDS)
      add_dependencies(${name} ${ARG_DEPENDS})
    endif()
    # Listing the cases starts a sanitized program, which on a loaded machine
    # takes longer than the module's 5 s default.
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${label} TIMEOUT ${ARG_TIMEOUT} ${lock}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endforeach()
endfunction()
