# Runs survey-tool report on SURVEY (with ARGS, separated by "|") writing OUT, and checks the text
# pdftotext finds in it: one survey makes a cover, three map pages and a table page.
file(REMOVE ${OUT})
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${TOOL} report ${SURVEY} --out ${OUT} ${ARGS}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}\nstderr:\n${errors}")
endif()
execute_process(COMMAND ${PDFTOTEXT} -layout ${OUT} - OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pdftotext could not read ${OUT}")
endif()
# EXTRA holds further texts, separated by "|".
string(REPLACE "|" ";" EXTRA "${EXTRA}")
foreach(expected "Lab" "Throughput" "Stability" "Survey: Default" "10.1.2.3"
    "Gauge range 0 KB/s to 200 KB/s" "1. P1" "Page 1 of 5" "Page 5 of 5" ${EXTRA})
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "'${expected}' not in the report:\n${text}")
  endif()
endforeach()
