# Helpers shared by every folder: one static library per subsystem folder, one
# test executable per subsystem, warnings as errors on our own code.

function(ovra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O3 reports "text" + std::string as an overlapping memcpy of
  # exabytes (GCC bug 105329): keep the warning, never fail a Release build on it.
  # At -O3 it also reports std::string members of moved-from aggregates as
  # "maybe used uninitialized" (GCC bug 107138 and its kin). Both stay
  # warnings; correct code is not rewritten around them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=maybe-uninitialized)
  endif()
endfunction()

# ovra_library(<name> [DEPS <targets...>] [SOURCES <extra files...>])
# Takes every .cpp file of the calling folder and of its sub-folders (one job
# each), so a new source file needs no edit here. Headers are included by
# their whole path from the repository root ("<folder>/<job>/<file>.h").
# A sub-folder with a CMakeLists.txt of its own is a separate target and is
# left out.
# A folder without sources makes no library yet; an ovra_* dependency that
# does not exist yet is left out, so layers can arrive in any order.
function(ovra_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB_RECURSE own_targets CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(own ${own_targets})
    get_filename_component(own_dir "${own}" DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${own_dir}/")
  endforeach()
  if(NOT sources AND NOT ARG_SOURCES)
    return()
  endif()
  set(deps "")
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^ovra_" AND NOT TARGET ${dep})
      set_property(GLOBAL APPEND PROPERTY OVRA_LEFT_OUT_DEPS "${name}:${dep}")
      continue()
    endif()
    list(APPEND deps ${dep})
  endforeach()
  add_library(${name} STATIC ${sources} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/generated")
  target_link_libraries(${name} PUBLIC ${deps})
  ovra_warnings(${name})
endfunction()

# ovra_check_build_order(): run once every library is defined. A dependency
# that ovra_library left out because it did not exist yet, but exists now,
# means a folder was added before a folder it links: stop rather than build
# a library that silently misses part of its links.
function(ovra_check_build_order)
  get_property(left_out GLOBAL PROPERTY OVRA_LEFT_OUT_DEPS)
  foreach(entry ${left_out})
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 library)
    list(GET pair 1 dep)
    if(TARGET ${dep})
      message(FATAL_ERROR "${library} is defined before its dependency ${dep}: "
                          "add ${dep}'s folder earlier in the root CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# ovra_test(<subsystem> DEPS <libraries...>)
# Every .cpp file of tests/<subsystem>/ and its sub-folders in one GoogleTest
# executable; a "threads" sub-folder is a separate executable of its own
# (tests/<subsystem>/extra.cmake builds it).
function(ovra_test subsystem)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/${subsystem}/threads/")
  if(NOT sources)
    return()
  endif()
  set(target ovra_${subsystem}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ovra_test_support GTest::gmock GTest::gtest_main)
  ovra_warnings(${target})
  # NO_PRETTY_VALUES: a parameterised test is named by its name generator (or
  # index), never by its printed parameter, so names stay the same from build
  # to build and `ctest -R` can follow them.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    # Discovery hands properties on as single values: one variable, one label
    # here; more labels go through a TEST_INCLUDE_FILES script (tests/serial).
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS ${subsystem})
endfunction()

# ovra_bench(<name> DEPS <libraries...>): bench/<name>.cpp with Google Benchmark.
function(ovra_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} "${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  ovra_warnings(${name})
endfunction()

# ovra_fuzz(<name> DEPS <libraries...>): fuzz/<name>.cpp as a libFuzzer target.
function(ovra_fuzz name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} "${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  ovra_warnings(${name})
endfunction()
