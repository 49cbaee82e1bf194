# Helpers that keep every kit, test suite and benchmark built the same way.

function(vg_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# vg_add_kit(NAME DIR DEPS ...): a static library of the .cpp files under DIR.
function(vg_add_kit name dir)
  cmake_parse_arguments(KIT "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)  # a kit not started yet
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/Source)
    target_link_libraries(${name} INTERFACE ${KIT_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(${name} PUBLIC ${KIT_DEPS})
  target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
  vg_target_warnings(${name})
  if(VG_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/KitPrecompiled.h)
  endif()
endfunction()

# vg_add_test_suite(NAME DIR DEPS ...): one GoogleTest program of the .cpp files under DIR.
function(vg_add_test_suite name dir)
  cmake_parse_arguments(SUITE "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${SUITE_DEPS} VGTestMain GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
  vg_target_warnings(${name})
  if(VG_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/TestPrecompiled.h)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "VG_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=offscreen;VG_DEFAULTS_DIR=${CMAKE_BINARY_DIR}/test-defaults/${name}")
endfunction()

# vg_add_benchmark(NAME SOURCES ... DEPS ...)
function(vg_add_benchmark name)
  cmake_parse_arguments(BENCH "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${BENCH_SOURCES})
  target_link_libraries(${name} PRIVATE ${BENCH_DEPS} benchmark::benchmark)
  vg_target_warnings(${name})
endfunction()
