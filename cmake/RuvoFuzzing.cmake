# ruvo_add_fuzz_target(NAME SOURCES... LIBS... SEEDS...): a libFuzzer program, registered with CTest
# under the label "fuzz" to run for RUVO_FUZZ_SECONDS from the seed folders. Each run starts from
# the seeds alone, so its length stays bounded; the inputs it adds while running go to
# fuzz/corpus/NAME of the build folder. An input that crashes the target is written to
# fuzz/crashes/ and its name printed.
set(RUVO_FUZZ_SECONDS 25 CACHE STRING "Seconds each fuzz target runs in the test command")

# Builds every fuzz target and nothing else.
add_custom_target(fuzz_targets)

function(ruvo_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Not a program of the product: kept out of the program folder and its version resources.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})

  set(corpus ${CMAKE_BINARY_DIR}/fuzz/corpus/${name})
  add_test(NAME ${name}_fresh_corpus COMMAND ${CMAKE_COMMAND} -E rm -rf ${corpus})
  # An input that runs longer than -timeout counts as a hang; the limit is generous for a loaded
  # machine under the sanitizers.
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${RUVO_FUZZ_SECONDS} -timeout=60 -create_missing_dirs=1
      -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/crashes/${name}- ${corpus} ${ARG_SEEDS})
  math(EXPR limit "${RUVO_FUZZ_SECONDS} + 300")
  set_tests_properties(${name}_fresh_corpus PROPERTIES LABELS fuzz FIXTURES_SETUP ${name}_corpus)
  set_tests_properties(${name} PROPERTIES
    LABELS fuzz TIMEOUT ${limit} FIXTURES_REQUIRED ${name}_corpus)
endfunction()
