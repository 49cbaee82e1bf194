# Helpers that keep every kit, test suite and benchmark built the same way.

function(vg_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/UnitySeparate.cmake)

# Unity builds: the sources of a kit or suite compile in batches, so the large shared
# headers are parsed once per batch instead of once per file. Sources that include
# themselves once per SIMD target (Highway's foreach_target) stay on their own.
function(vg_unity_build target sources)
  if(NOT VG_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${VG_UNITY_BATCH_SIZE} UNITY_BUILD_MODE BATCH)
  foreach(source ${sources})
    file(STRINGS ${source} self_including REGEX "hwy/foreach_target\\.h")
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(self_including OR relative IN_LIST VG_UNITY_SEPARATE)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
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
  vg_unity_build(${name} "${sources}")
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
  vg_unity_build(${name} "${sources}")
  if(VG_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/TestPrecompiled.h)
  endif()
  set(environment "VG_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=offscreen;VG_DEFAULTS_DIR=${CMAKE_BINARY_DIR}/test-defaults/${name}")
  if(NOT VG_SHARD_TESTS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES ENVIRONMENT "${environment}")
    return()
  endif()
  # Starting a test program costs far more than most tests: run each suite as a few
  # GoogleTest shards, about VG_TESTS_PER_SHARD tests each.
  set(count 0)
  foreach(source ${sources})
    file(STRINGS ${source} cases REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH cases n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  math(EXPR shards "(${count} + ${VG_TESTS_PER_SHARD} - 1) / ${VG_TESTS_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.shard${index} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${name}.shard${index} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# vg_add_benchmark(NAME SOURCES ... DEPS ...)
function(vg_add_benchmark name)
  cmake_parse_arguments(BENCH "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${BENCH_SOURCES})
  target_link_libraries(${name} PRIVATE ${BENCH_DEPS} benchmark::benchmark)
  vg_target_warnings(${name})
endfunction()
