# Helpers shared by every folder: one static library per subsystem folder, one
# test executable per subsystem, warnings as errors on our own code.

function(ovra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O3 reports "text" + std::string as an overlapping memcpy of
  # exabytes (GCC bug 105329): keep the warning, never fail a Release build on it.
  # Which of -Wrestrict, -Wstringop-overflow or -Wstringop-overread it reports
  # depends on what else the unit holds (a precompiled header makes it one of
  # the last two).
  # At -O3 it also reports std::string members of moved-from aggregates as
  # "maybe used uninitialized" (GCC bug 107138 and its kin), and at -O2 a
  # std::u16string copy inlined into a unity batch as out of array bounds
  # (GCC bug 105762 and its kin). All stay
  # warnings; correct code is not rewritten around them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=stringop-overflow
                           -Wno-error=stringop-overread -Wno-error=maybe-uninitialized
                           -Wno-error=array-bounds)
  endif()
endfunction()

# Precompiled headers. Measured with ./test.sh's sanitizer flags (CPU seconds
# for one compile unit):
#                          parse   load precompiled   build the header
#   standard library, fmt   2.5          0.4                 7
#   + GoogleTest, GMock     4.1          1.1                10
#   + Qt Widgets            6.5          1.4                19
#   + Asio, Beast           7.2          1.6                18
# Each target builds its own header: one is only valid for the exact flags,
# definitions and -fPIC of the target that made it (GCC rejects it, or
# crashes on it, otherwise), and loading grows with what the header holds,
# so one header with everything would not pay. A target gets one from
# OVRA_PCH_MIN_UNITS compile units on (a unity batch counts once). Qt and
# Asio/Beast join when at least two of the target's files, and a tenth of
# them, include them (counting each .cpp file with the header beside it).
# Building with -DOVRA_PCH=OFF shows a file that leans on a header it does
# not include itself.
set(OVRA_PCH_MIN_UNITS 4)
set(OVRA_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <mutex> <optional> <sstream> <string> <string_view>
  <system_error> <utility> <vector>
  <fmt/format.h>)
set(OVRA_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h>)
set(OVRA_PCH_QT
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QVariant>
  <QtCore/QTimer> <QtGui/QColor> <QtGui/QFont> <QtGui/QFontMetrics> <QtGui/QPainter> <QtGui/QImage>
  <QtGui/QPixmap> <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLabel>
  <QtWidgets/QPushButton> <QtWidgets/QBoxLayout> <QtWidgets/QGridLayout> <QtWidgets/QLineEdit>
  <QtWidgets/QComboBox> <QtWidgets/QCheckBox>)
set(OVRA_PCH_ASIO
  <boost/asio/io_context.hpp> <boost/asio/post.hpp> <boost/asio/strand.hpp> <boost/asio/steady_timer.hpp>
  <boost/asio/ip/tcp.hpp> <boost/beast/core.hpp> <boost/beast/http.hpp>)

# ovra_precompile(<target> [TESTS]): the target's precompiled header, chosen
# from what its own files include (each .cpp file and the header beside it).
# Call it once the target's sources and unity exclusions are known.
function(ovra_precompile target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(NOT OVRA_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  set(units 0)
  set(batched 0)
  set(qt_files 0)
  set(asio_files 0)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}")
    get_source_file_property(own_unit "${source}" SKIP_UNITY_BUILD_INCLUSION)
    if(unity AND NOT own_unit)
      math(EXPR batched "${batched} + 1")
    else()
      math(EXPR units "${units} + 1")
    endif()
    set(files "${source}")
    string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
    if(EXISTS "${header}")
      list(APPEND files "${header}")
    endif()
    set(includes "")
    foreach(file ${files})
      file(STRINGS "${file}" lines REGEX "^#include <(Q|boost/asio/|boost/beast/)")
      list(APPEND includes ${lines})
    endforeach()
    if(includes MATCHES "<Q")
      math(EXPR qt_files "${qt_files} + 1")
    endif()
    if(includes MATCHES "<boost/(asio|beast)/")
      math(EXPR asio_files "${asio_files} + 1")
    endif()
  endforeach()
  get_target_property(batches ${target} OVRA_UNITY_BATCHES)
  if(batches)
    math(EXPR units "${units} + ${batches}")
  elseif(batched GREATER 0)
    math(EXPR units "${units} + (${batched} + ${batch_size} - 1) / ${batch_size}")
  endif()
  if(units LESS OVRA_PCH_MIN_UNITS)
    return()
  endif()
  set(headers ${OVRA_PCH_STD})
  if(ARG_TESTS)
    list(APPEND headers ${OVRA_PCH_TESTS})
  endif()
  foreach(group QT ASIO)
    string(TOLOWER "${group}_files" used)
    math(EXPR share "10 * ${${used}}")
    if(${used} GREATER_EQUAL 2 AND share GREATER_EQUAL count)
      list(APPEND headers ${OVRA_PCH_${group}})
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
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
  if(OVRA_UNITY_LIBS)
    # A clean build (CI, ./test.sh on a new checkout) parses each batch's
    # headers once instead of once a file. The files that compile Asio and
    # Beast themselves stay on their own: they are the heaviest units and
    # gain nothing from company.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OVRA_UNITY_BATCH_SIZE})
    # GCC exempts a class of the main file that holds a type of an anonymous
    # namespace, as a .cpp file's private record does; in a batch every file
    # but the first counts as a header.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    foreach(source ${sources})
      if(source MATCHES "/(asio|beast)_impl\\.cpp$")
        set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
    ovra_unity_batches(${name})
  endif()
  ovra_precompile(${name})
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
  ovra_test_target(${target} DEPS ${ARG_DEPS})
  ovra_discover_suites(${target} LABEL ${subsystem})
endfunction()

# ovra_test_target(<target> DEPS <libraries...>): what every test executable
# shares: GoogleTest, the test fixtures, warnings, unity batches and
# precompiled headers. For executables made outside ovra_test (a "threads" one).
function(ovra_test_target target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ovra_test_support GTest::gmock GTest::gtest_main)
  ovra_warnings(${target})
  if(OVRA_UNITY_TESTS)
    # Test files are many and small and repeat the same GoogleTest, GoogleMock
    # and standard-library instantiations: compiled in batches, each batch
    # parses, instantiates and instruments them once (a third less compile
    # time under the sanitizers, measured on tests/foundation).
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OVRA_UNITY_BATCH_SIZE})
  endif()
  # Batches and the precompiled header are settled once the folder is read,
  # after extra.cmake. (EVAL binds the target's name now; DEFER alone would
  # read the variable at the end of the folder.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL ovra_test_units [[${target}]])")
endfunction()

function(ovra_test_units target)
  ovra_unity_batches(${target})
  ovra_precompile(${target} TESTS)
endfunction()

# ovra_unity_batches(<target>): the unity batches of a library or test executable, made
# so that no two files of one batch declare the same name.
# Files in one batch share one translation unit, so their anonymous
# namespaces merge: two "constexpr Ticks kNow" stop the build, and two
# helpers "Line(std::string)" and "Line(int)" silently become one overload
# set, which could change what a test calls. So every name a file declares at
# namespace scope (a line that starts in column 0: class, struct, enum,
# alias, variable, function, MATCHER) is read here, and each file joins the
# first batch that has room and declares none of its names; a file that
# clashes with every open batch opens a new one. (Compiling each clashing
# file on its own cost 48 units beside 26 batches, a third of the test
# executables' compile time.) A declaration this reading misses (an indented
# namespace body) shows as a build error: ovra_own_units() in
# tests/<subsystem>/extra.cmake takes that file out of the batches by hand.
function(ovra_unity_batches target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(SORT sources)
  get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
  set(batches 0)
  set(identifier "[A-Za-z_][A-Za-z0-9_]*")
  set(not_names void bool char int unsigned long short double float auto const constexpr static inline
      decltype sizeof return if for while switch)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}")
    get_source_file_property(own_unit "${source}" SKIP_UNITY_BUILD_INCLUSION)
    if(own_unit)
      continue()
    endif()
    # One list element per line: ';' becomes '@' (the end of a statement),
    # brackets and backslashes, which CMake lists treat specially, '(' and '/'.
    file(READ "${source}" text)
    string(REPLACE ";" "@" text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE "\\" "/" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(names "")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[A-Za-z_~]")
        continue()
      endif()
      set(name "")
      if(line MATCHES "^MATCHER(_P[0-9]*)?\\((${identifier})")
        set(name "${CMAKE_MATCH_2}")
      elseif(line MATCHES "^(namespace|template|using namespace|static_assert|extern|[A-Z_0-9]+\\()")
        # not a name of its own (a TEST is named by its suite and test)
      elseif(line MATCHES "^(class|struct|union|enum)( class| struct)? +(${identifier})(.*)$")
        set(name "${CMAKE_MATCH_3}")
        if(CMAKE_MATCH_4 MATCHES "^ *@")
          set(name "")  # a forward declaration
        endif()
      elseif(line MATCHES "^using +(${identifier}) *=")
        set(name "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^using ")
        # a using-declaration may be repeated
      elseif(line MATCHES "(::)?(~?${identifier}) *[(={@]")
        # a variable or a function; a member defined outside its class is
        # not a name of its own
        set(scope "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        if(scope OR name MATCHES "^operator")
          set(name "")
        endif()
      endif()
      if(name AND NOT name IN_LIST not_names)
        list(APPEND names "${name}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    # batch_<i>_names and batch_<i>_size describe batch i; first fit.
    set(chosen -1)
    set(index 0)
    while(index LESS batches)
      if(batch_${index}_size LESS batch_size)
        set(clash OFF)
        foreach(name ${names})
          if(name IN_LIST batch_${index}_names)
            set(clash ON)
            break()
          endif()
        endforeach()
        if(NOT clash)
          set(chosen ${index})
          break()
        endif()
      endif()
      math(EXPR index "${index} + 1")
    endwhile()
    if(chosen EQUAL -1)
      set(chosen ${batches})
      math(EXPR batches "${batches} + 1")
      set(batch_${chosen}_names "")
      set(batch_${chosen}_size 0)
    endif()
    list(APPEND batch_${chosen}_names ${names})
    math(EXPR batch_${chosen}_size "${batch_${chosen}_size} + 1")
    set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "batch_${chosen}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP OVRA_UNITY_BATCHES ${batches})
endfunction()

# ovra_own_units(<files...>): test files (relative to the calling file's
# folder) compiled on their own, outside the unity batches, where the reading
# of ovra_unity_batches() misses a clash.
function(ovra_own_units)
  foreach(file ${ARGN})
    set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/${file}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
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
