# Helpers shared by every folder of the build.

# quondar_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library or program, kept out of bin/ so that bin/ holds
# only the suite's programs. Every test case runs as its own CTest test with a headless
# Qt platform and its own scratch home (see platform/testing).
function(quondar_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} platform_testing platform_testing_checks GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QD_TEST_DIR})
  set_property(GLOBAL APPEND PROPERTY QD_TEST_TARGETS ${name})
  target_compile_definitions(${name} PRIVATE
    QD_TEST_DIR="${QD_TEST_DIR}" QD_BIN_DIR="${QD_IMAGE_DIR}/bin"
    QD_MODULE_DIR="${QD_MODULE_DIR}" QD_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/../shared/samples"
    QD_STATEMENTS_DIR="${CMAKE_SOURCE_DIR}/posting/settings/tests/statements")
  # The sanitizers' builds run every test several times slower: their bounds are wider.
  set(scale 1)
  if(QD_SANITIZE OR QD_TSAN)
    set(scale 3)
  endif()
  math(EXPR case_timeout "300 * ${scale}")
  math(EXPR whole_timeout "900 * ${scale}")
  math(EXPR discovery_timeout "60 * ${scale}")
  # Each test carries its program's folder as its label, so that a run can take the tests of
  # the rooms a change touches (scripts/sanitized); build/test-rooms.txt lists folder and target.
  file(RELATIVE_PATH room ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QD_TEST_ROOMS "${room} ${name}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT ${discovery_timeout}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${case_timeout} LABELS ${room})
  # The whole program once more in one process, in GoogleTest's shuffled order, so that a
  # case that leaves state behind for the next fails here. It prints its seed; a failing
  # order repeats with --gtest_random_seed=<seed>.
  # Started first: it is the longest test of its program.
  # It has a runtime directory (bus, task list) of its own beside the run's, since it runs
  # beside its own single cases, whose second programs would otherwise meet its programs on
  # one bus. Kept short: the bus's socket lives in it.
  add_test(NAME ${name}.whole COMMAND sh -c
    "d=\"\${XDG_RUNTIME_DIR:-/tmp}/whole-$1\" && rm -rf \"$d\" && mkdir -m 700 \"$d\" && XDG_RUNTIME_DIR=\"$d\" exec \"$2\" --gtest_shuffle"
    whole ${name} $<TARGET_FILE:${name}>)
  set_tests_properties(${name}.whole PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${whole_timeout}
    WORKING_DIRECTORY ${QD_TEST_DIR} COST 10000 LABELS ${room})
endfunction()

# quondar_test_program(<name> SOURCES <files...> LIBS <targets...>)
# A helper program that a test starts as a second process; it lives beside the tests.
function(quondar_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QD_TEST_DIR})
endfunction()

# quondar_bench(<name> SOURCES <files...> LIBS <targets...>)
function(quondar_bench name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY QD_BENCH_TARGETS ${name})
endfunction()

# quondar_globbed_library(<target> [LIBS <targets...>])
# A platform library made of every .cpp of its folder; its tests are every .cpp of
# tests/ (one executable), and every .cpp of tests/programs/ is a helper program of its
# own name that the tests start as a second process.
function(quondar_globbed_library target)
  cmake_parse_arguments(T "" "" "LIBS;TESTLIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${target} SHARED ${srcs})
  target_link_libraries(${target} PUBLIC ${T_LIBS})
  file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tsrcs)
    quondar_test(${target}_tests SOURCES ${tsrcs} LIBS ${target} ${T_TESTLIBS})
  endif()
  file(GLOB psrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/programs/*.cpp)
  foreach(p IN LISTS psrcs)
    get_filename_component(pname ${p} NAME_WE)
    quondar_test_program(${pname} SOURCES ${p} LIBS ${target} ${T_TESTLIBS})
    if(TARGET ${target}_tests)
      add_dependencies(${target}_tests ${pname})
    endif()
  endforeach()
endfunction()
