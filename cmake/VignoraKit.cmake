# Helpers that keep every kit, test suite and benchmark built the same way.

function(vg_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# The system's interpreter: a version manager's shim costs a second at every call.
find_program(VG_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(VG_PYTHON python3)

# Unity builds: the sources of a kit or suite compile in groups, so the large shared
# headers are parsed once per group instead of once per file. unity_groups.py keeps
# sources whose file-local names meet in different groups, and sources that include
# themselves once per SIMD target (Highway's foreach_target) on their own. A group is a
# generated source including its members by paths relative to the include folders, so
# the compiler cache matches it in any checkout.
# `level` is the target's own optimisation flag, if it has one.
function(vg_unity_sources target out sources)
  set(level "${ARGN}")
  set(${out} ${sources} PARENT_SCOPE)
  if(NOT VG_UNITY_BUILD OR NOT VG_PYTHON)
    return()
  endif()
  execute_process(COMMAND ${VG_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/unity_groups.py
      --cache ${CMAKE_BINARY_DIR}/unity-scan.json ${VG_UNITY_BATCH_SIZE} ${sources}
    OUTPUT_VARIABLE grouping RESULT_VARIABLE failed)
  if(failed)
    message(WARNING "Unity grouping of ${target} failed: it compiles file by file")
    return()
  endif()
  set(result "")
  set(groups "")
  string(REPLACE "\n" ";" lines "${grouping}")
  foreach(line ${lines})
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 0 source)
    list(GET fields 1 group)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(group STREQUAL "-" OR options)
      list(APPEND result ${source})
      if(group STREQUAL "-" AND NOT options AND level STREQUAL "-O0")
        # SIMD wrappers run ten times slower unoptimised.
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON)
      endif()
      continue()
    endif()
    string(REGEX REPLACE "^(Source|Tests)/" "" included "${relative}")
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(content_${group} "// Generated: one unity group of ${target}.\n")
    endif()
    string(APPEND content_${group} "#include \"${included}\"\n")
  endforeach()
  foreach(group ${groups})
    set(file ${CMAKE_CURRENT_BINARY_DIR}/Unity/${target}_${group}.cpp)
    set(old "")
    if(EXISTS ${file})
      file(READ ${file} old)
    endif()
    if(NOT old STREQUAL content_${group})
      file(WRITE ${file} "${content_${group}}")
    endif()
    list(APPEND result ${file})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A source included into a group counts as a header there: a test fixture in an
# anonymous namespace would be reported as a base of a type with linkage.
function(vg_unity_options target)
  if(VG_UNITY_BUILD AND VG_PYTHON AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Precompiled headers: one header per kind of target, compiled once by a target of its
# own and reused by every kit, suite or benchmark of that kind (their flags match).
# `level` is the target's own optimisation flag, if it has one: a header is shared only
# by targets compiled alike.
function(vg_precompiled_headers target kind)
  if(NOT VG_PRECOMPILED_HEADERS)
    return()
  endif()
  set(level "${ARGN}")
  string(REPLACE "-" "" suffix "${level}")
  set(pch VGPrecompiled${kind}${suffix})
  if(NOT TARGET ${pch})
    add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
    target_include_directories(${pch} PRIVATE ${PROJECT_SOURCE_DIR}/Source)
    target_compile_definitions(${pch} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
    target_link_libraries(${pch} PRIVATE Qt6::Core)
    if(kind STREQUAL "Test")
      target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock)
    elseif(kind STREQUAL "Benchmark")
      target_link_libraries(${pch} PRIVATE benchmark::benchmark)
    endif()
    if(level)
      target_compile_options(${pch} PRIVATE ${level})
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # No timestamp in the header, so the compiler cache can match what includes it.
      target_compile_options(${pch} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
    target_precompile_headers(${pch} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/${kind}Precompiled.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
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
  set(level "")
  if(VG_SANITIZE AND NOT name IN_LIST VG_SANITIZE_OPTIMISED_KITS)
    set(level -O0)
  endif()
  vg_unity_sources(${name} sources "${sources}" ${level})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(${name} PUBLIC ${KIT_DEPS})
  target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
  vg_target_warnings(${name})
  vg_unity_options(${name})
  if(level)
    target_compile_options(${name} PRIVATE ${level})
  endif()
  vg_precompiled_headers(${name} Kit ${level})
endfunction()

# vg_add_test_suite(NAME DIR [MAIN lib] [LABELS ...] [ENVIRONMENT ...] [XVFB] [EXCLUDE sub ...]
# DEPS ...): one GoogleTest program of the .cpp files under DIR. MAIN replaces the plain test
# entry (the interface suites start a widget application); XVFB runs it in its own X server
# (scripts/with-xvfb.sh). Files named *XvfbTests.cpp belong to the XVFB suite of their
# folder, the others to its offscreen one. EXCLUDE leaves out subfolders of DIR that hold
# suites of their own.
function(vg_add_test_suite name dir)
  cmake_parse_arguments(SUITE "XVFB" "MAIN" "DEPS;LABELS;ENVIRONMENT;WRAPPER;EXCLUDE" ${ARGN})
  if(NOT SUITE_MAIN)
    set(SUITE_MAIN VGTestMain)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(sub ${SUITE_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${dir}/${sub}/")
  endforeach()
  if(SUITE_XVFB)
    list(FILTER sources INCLUDE REGEX "XvfbTests\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "XvfbTests\\.cpp$")
  endif()
  if(NOT sources)
    return()
  endif()
  vg_unity_sources(${name} compiled "${sources}")
  add_executable(${name} ${compiled})
  target_link_libraries(${name} PRIVATE ${SUITE_DEPS} ${SUITE_MAIN} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
  vg_target_warnings(${name})
  # Test code compiles three to four times faster unoptimised; the kits it tests keep
  # their optimisation.
  target_compile_options(${name} PRIVATE -O0)
  vg_unity_options(${name})
  vg_precompiled_headers(${name} Test -O0)
  set(platform offscreen)
  set(command ${name})
  if(SUITE_XVFB)
    set(platform xcb)
    set(command ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh $<TARGET_FILE:${name}>)
  elseif(SUITE_WRAPPER)
    # A script that sets the scene and runs the suite: WRAPPER <script> [args...]
    set(command ${SUITE_WRAPPER} $<TARGET_FILE:${name}>)
  endif()
  # Data a suite leaves for the user (recently used files, page formats) stays in the build.
  set(environment "VG_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=${platform};VG_DEFAULTS_DIR=${CMAKE_BINARY_DIR}/test-defaults/${name};XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data/${name}")
  list(APPEND environment ${SUITE_ENVIRONMENT})
  if(NOT VG_SHARD_TESTS AND NOT SUITE_XVFB AND NOT SUITE_WRAPPER)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES ENVIRONMENT "${environment}" LABELS "${SUITE_LABELS}")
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
    set(test ${name}.shard${index})
    add_test(NAME ${test} COMMAND ${command} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_property(TEST ${test} PROPERTY ENVIRONMENT ${environment}
      "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${index}")
    if(SUITE_LABELS)
      set_property(TEST ${test} PROPERTY LABELS ${SUITE_LABELS})
    endif()
  endforeach()
endfunction()

# vg_add_benchmark(NAME SOURCES ... DEPS ...)
function(vg_add_benchmark name)
  cmake_parse_arguments(BENCH "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${BENCH_SOURCES})
  target_link_libraries(${name} PRIVATE ${BENCH_DEPS} benchmark::benchmark)
  vg_target_warnings(${name})
  vg_precompiled_headers(${name} Benchmark)
endfunction()

# A module of the program: a shared object in the build's module folder, loaded by the
# kit named after FOR on first use (ProgramModule.h), which is built after it.
#   vg_add_module(<name> <dir> FOR <kit> DEPS <libraries...>)
function(vg_add_module name dir)
  cmake_parse_arguments(MODULE "" "FOR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} MODULE ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(${name} PRIVATE ${MODULE_DEPS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  vg_target_warnings(${name})
  add_dependencies(${MODULE_FOR} ${name})
  if(VG_SANITIZE)
    # LeakSanitizer's tracer crashes on the thread-local storage of libraries loaded
    # later; under the sanitizers the programs load the module's libraries at start.
    foreach(dep ${MODULE_DEPS})
      target_link_libraries(${MODULE_FOR} PUBLIC "$<LINK_ONLY:${dep}>")
    endforeach()
  endif()
endfunction()
