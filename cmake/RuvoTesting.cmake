# Test code needs no optimisation, and optimising it was about a quarter of the time spent
# compiling it; the code under test keeps the build's own optimisation.
function(ruvo_compile_as_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O0>)
endfunction()

# ruvo_add_gtest(NAME SOURCES... LIBS ...): one GoogleTest binary registered test by test with CTest.
function(ruvo_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ruvo_gtest_support GTest::gtest GTest::gtest_main)
  ruvo_compile_as_test_code(${name})
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
