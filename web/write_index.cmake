# Writes the page's index.html from its template: the facts the start
# script needs (the output of the page_facts program, run in node), the
# programs' files (PROGRAMS, a JavaScript object), the style sheet, the
# script that checks the issue's address, the first program's JavaScript and
# the host script, all within the one file,
# so that the first screen waits for no request but the program's code and
# the issue's files.
# cmake -DRUN=<node> -DFACTS=<page_facts.js> -DPROGRAMS=<object>
#       -DSTYLE=<style.css> -DISSUE_ADDRESS=<issue_address.js> -DPROGRAM=<vorne.js>
#       -DHOST=<host.js> -DTEMPLATE=<index.html.in>
#       -DOUTPUT=<index.html> -P write_index.cmake
execute_process(COMMAND "${RUN}" "${FACTS}" OUTPUT_VARIABLE VORNE_PAGE_FACTS
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR VORNE_PAGE_FACTS STREQUAL "")
  message(FATAL_ERROR "${FACTS} failed (${status})")
endif()
set(VORNE_PAGE_PROGRAMS "${PROGRAMS}")
file(READ "${STYLE}" VORNE_PAGE_STYLE)
foreach(part ISSUE_ADDRESS PROGRAM HOST)
  file(READ "${${part}}" VORNE_PAGE_${part})
  # Within a script element its text must not end the element early.
  string(FIND "${VORNE_PAGE_${part}}" "</script" ends_early)
  if(NOT ends_early EQUAL -1)
    message(FATAL_ERROR "${${part}} holds </script and cannot stand within the page")
  endif()
endforeach()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
