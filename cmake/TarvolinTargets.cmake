# Shared build settings and the helpers every subsystem uses to declare its
# libraries, tests, fuzz targets and benchmarks.

set(TARVOLIN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2)

if(TARVOLIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TARVOLIN_TSAN)
  if(TARVOLIN_SANITIZE)
    message(FATAL_ERROR "TARVOLIN_TSAN and TARVOLIN_SANITIZE cannot be combined: use two build directories")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(TARVOLIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARVOLIN_FUZZ needs clang: configure with CXX=clang++ CC=clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# tarvolin_warnings(target): our own code builds with warnings on; they are fixed, not silenced.
function(tarvolin_warnings target)
  target_compile_options(${target} PRIVATE ${TARVOLIN_WARNINGS})
endfunction()

# tarvolin_library(name SOURCES ... LIBS ...): a static library of one subsystem.
function(tarvolin_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  tarvolin_warnings(${name})
endfunction()

# tarvolin_logic_library(name SOURCES ... LIBS ...): a library of plain C++ logic. Its sources
# see the headers of cmake/logic-guard before the system's, and each of those stops the build:
# X11, XCB, D-Bus, ALSA, sockets, serial ports and POSIX IPC belong to src/platform/linux, which
# logic reaches through the interfaces of src/platform. Qt is kept out by not being linked.
function(tarvolin_logic_library name)
  tarvolin_library(${name} ${ARGN})
  target_include_directories(${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/logic-guard)
endfunction()

# tarvolin_test(name SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT ...]): a GoogleTest
# executable whose tests are registered one by one with CTest.
function(tarvolin_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  tarvolin_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# tarvolin_fuzzer(name SOURCE file CORPUS dir LIBS ...): a libFuzzer target. With TARVOLIN_FUZZ it
# is a real fuzzer; otherwise it is linked with a replay driver, and CTest replays the committed
# corpus through it on every build so that every input that once mattered keeps being checked.
function(tarvolin_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  if(TARVOLIN_FUZZ)
    add_executable(${name} ${ARG_SOURCE})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/replaymain.cpp)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  tarvolin_warnings(${name})
  if(NOT TARVOLIN_FUZZ)
    add_test(NAME fuzz_replay.${name} COMMAND ${name} ${ARG_CORPUS})
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS fuzz TIMEOUT 120)
  endif()
endfunction()

# tarvolin_benchmark(name SOURCES ... LIBS ...): a Google Benchmark executable; scripts/bench runs them.
function(tarvolin_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND OR TARVOLIN_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  tarvolin_warnings(${name})
endfunction()

# Adds every direct subdirectory of the current source directory that has a CMakeLists.txt,
# so that a new subsystem or test group needs no edit of a shared file.
function(tarvolin_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
