# One text per command-line program is both what its --help prints and the source of its manual
# page, so the two cannot drift apart. The text's shape (read by RuvoManPage.cmake):
#   line 1                     "NAME - summary"
#   "usage: ..." block         the synopsis; further forms on lines of their own
#   "Heading:" at column 0     a section of the manual page
#   "  TERM  description"      an entry of a list, the term ended by two blanks or the line's
#                              end; deeper-indented lines continue the description
#   any other line             running text of the section
#
# ruvo_usage_text(TARGET target PROGRAM name FILE usage.txt): compiles the text into `target` as
# `kUsageText` in the header "<name>_usage.h", builds and installs the manual page <name>.1, and
# tests both against the program `name`.
set(RUVO_MAN_PAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/RuvoManPage.cmake)

function(ruvo_usage_text)
  cmake_parse_arguments(ARG "" "TARGET;PROGRAM;FILE" "" ${ARGN})
  get_filename_component(source ${ARG_FILE} ABSOLUTE)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/usage)
  file(READ ${source} content)
  file(CONFIGURE OUTPUT ${generated}/${ARG_PROGRAM}_usage.h
       CONTENT "// Generated from ${source}.\n#pragma once\ninline constexpr char kUsageText[] = R\"usage(@content@)usage\";\n"
       @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  target_include_directories(${ARG_TARGET} PRIVATE ${generated})

  set(page ${CMAKE_BINARY_DIR}/man/${ARG_PROGRAM}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DUSAGE=${source} -DOUTPUT=${page} -DVERSION=${PROJECT_VERSION}
            -P ${RUVO_MAN_PAGE_SCRIPT}
    DEPENDS ${source} ${RUVO_MAN_PAGE_SCRIPT}
    COMMENT "Manual page ${ARG_PROGRAM}.1"
    VERBATIM)
  add_custom_target(${ARG_PROGRAM}_man ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${RUVO_INSTALL_MANDIR}/man1)
  add_test(NAME ${ARG_PROGRAM}_help_text
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tests/help_text_test.sh $<TARGET_FILE:${ARG_PROGRAM}> ${source} ${page})
endfunction()
