# Writes the page's index.html from its template, with what the start
# script needs to know (the output of the page_facts program, run in node).
# -DRUN=<node> -DFACTS=<page_facts.js> -DTEMPLATE=<index.html.in> -DOUTPUT=<index.html>
execute_process(COMMAND "${RUN}" "${FACTS}" OUTPUT_VARIABLE VORNE_PAGE_FACTS
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR VORNE_PAGE_FACTS STREQUAL "")
  message(FATAL_ERROR "${FACTS} failed (${status})")
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
