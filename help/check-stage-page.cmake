# Stages a small page and reads it back: GB2312 on the way out, the charset
# declaration changed, and a break after each Chinese comma, stop and colon
# of the text, so that the CHM viewer can wrap a Chinese paragraph.
#
# Usage: cmake -DICONV=<iconv> -DSTAGE=<stage-page.cmake> -DWORK=<folder> -P check-stage-page.cmake
set(source "${WORK}/sample.html")
set(staged "${WORK}/staged.html")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${source}" "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<p>甲，乙。丙、丁；戊：己Calc 1l</p>\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DICONV=${ICONV} -DSOURCE=${source} -DDESTINATION=${staged} -P "${STAGE}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "staging failed")
endif()
execute_process(COMMAND "${ICONV}" -f GB2312 -t UTF-8 "${staged}" OUTPUT_VARIABLE shown RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the staged page is not GB2312")
endif()
set(expected "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n<p>甲， 乙。 丙、 丁； 戊： 己Calc 1l</p>\n")
if(NOT shown STREQUAL expected)
  message(FATAL_ERROR "staged page reads\n${shown}\ninstead of\n${expected}")
endif()
