# Copies one help source into the compile folder, re-encoded in GB2312.
# The CHM viewers decode the contents and index in the code page of the
# project's language (0x804, Simplified Chinese), so the pages share it; the
# sources stay UTF-8 so that they read right in an editor or a browser.
#
# Usage: cmake -DICONV=<iconv> -DSOURCE=<file> -DDESTINATION=<file> -P stage-page.cmake
file(READ "${SOURCE}" text)
string(REPLACE "charset=utf-8" "charset=gb2312" text "${text}")
# The recommended viewer (xchm, through wxWidgets' HTML view) breaks lines
# only at white space, so a Chinese paragraph would run on past the right
# edge; after each Chinese comma, stop and colon a space gives it a place to
# break, and costs little room after the punctuation's own blank half.
if(SOURCE MATCHES "[.]html$")
  foreach(mark IN ITEMS "，" "。" "、" "；" "：")
    string(REPLACE "${mark}" "${mark} " text "${text}")
  endforeach()
endif()
set(utf8_copy "${DESTINATION}.utf8")
file(WRITE "${utf8_copy}" "${text}")
execute_process(
  COMMAND "${ICONV}" -f UTF-8 -t GB2312 "${utf8_copy}"
  OUTPUT_FILE "${DESTINATION}"
  RESULT_VARIABLE status
  ERROR_VARIABLE problem)
file(REMOVE "${utf8_copy}")
if(NOT status EQUAL 0)
  file(REMOVE "${DESTINATION}")
  message(FATAL_ERROR "${SOURCE} holds a character that GB2312 cannot encode: ${problem}")
endif()
