# Writes the page's index.html from its template: what the page_facts
# program (run in node) tells (the facts the start script needs, the name of
# the issue built in, the icon), the programs' files (PROGRAMS, a JavaScript
# object), the style sheet, the start scripts and the host's scripts, all
# within the one file, so that the page's first paint waits for no other
# request.
# cmake -DRUN=<node> -DFACTS=<page_facts.js> -DPROGRAMS=<object>
#       -DSTYLE=<style.css> -DISSUE_ADDRESS=<issue_address.js> -DSTART=<page_start.js>
#       "-DSCRIPTS=<a.js|b.js|...>" -DTEMPLATE=<index.html.in>
#       -DOUTPUT=<index.html> -P write_index.cmake
foreach(fact FACTS NAME ICON)
  string(TOLOWER "${fact}" asked)
  execute_process(COMMAND "${RUN}" "${FACTS}" ${asked} OUTPUT_VARIABLE VORNE_PAGE_${fact}
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR VORNE_PAGE_${fact} STREQUAL "")
    message(FATAL_ERROR "${FACTS} ${asked} failed (${status})")
  endif()
endforeach()
set(VORNE_PAGE_PROGRAMS "${PROGRAMS}")
file(READ "${STYLE}" VORNE_PAGE_STYLE)

# Within a script element its text must not end the element early.
function(read_script file variable)
  file(READ "${file}" text)
  string(FIND "${text}" "</script" ends_early)
  if(NOT ends_early EQUAL -1)
    message(FATAL_ERROR "${file} holds </script and cannot stand within the page")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

read_script("${ISSUE_ADDRESS}" VORNE_PAGE_ISSUE_ADDRESS)
read_script("${START}" VORNE_PAGE_START)
set(VORNE_PAGE_SCRIPTS "")
string(REPLACE "|" ";" scripts "${SCRIPTS}")
foreach(script IN LISTS scripts)
  read_script("${script}" text)
  string(APPEND VORNE_PAGE_SCRIPTS "${text}")
endforeach()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
