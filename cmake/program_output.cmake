# Runs a program the build made and writes what it prints into OUTPUT. RUN
# runs the program where it is no native one (node for the web build's); the
# output file is left alone when it would not change.
# cmake -DRUN=<runner or empty> -DPROGRAM=<file> -DOUTPUT=<file> -P program_output.cmake
execute_process(COMMAND ${RUN} "${PROGRAM}" OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR printed STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} failed (${status})")
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${printed}" @ONLY)
