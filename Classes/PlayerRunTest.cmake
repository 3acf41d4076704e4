# Runs the player and checks its exit status and its log. Used by CTest:
#   cmake -DPLAYER=<path> -DWRITER=<path> -DSAMPLE=<description> -DWORK=<folder> -DPLAYER_ARGS=<list>
#         -DSTATUS=<exit status> -DEXPECTED=<regex> [-DPNGS=<count,width,height>] [-DDAMAGE=<data file>]
#         [-DREMOVE=<data file>] [-DERRORS=<regex>] -P PlayerRunTest.cmake
# In the arguments @BUNDLE@ is the sample's bundle written by the data writer, @EMPTY@ a bundle
# without data, @BADEVENTS@ an event file with a bad line, @EVENTS@ one that resigns, activates
# and terminates, @BADARSESSION@ an AR session file naming an image that is not there, and @PNG@
# an empty folder for the frames; PNGS checks how many files it holds and each one's size. DAMAGE
# names a file of the bundle's "Data" folder that is replaced by a few bytes of text, REMOVE one that
# is removed. ERRORS is a regex that standard error must match.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty/Data)
file(MAKE_DIRECTORY ${WORK}/png)
file(WRITE ${WORK}/bad-events.txt "1.0 resign-active\nsoon become-active\n")
file(WRITE ${WORK}/events.txt "0.34 resign-active\n0.5 become-active\n0.52 terminate\n")
file(WRITE ${WORK}/bad-ar-session.json "{\"frames\": [{\"time\": 0, \"image\": \"absent.png\", \"intrinsics\": [1, 1, 1, 1]}]}")
execute_process(COMMAND ${WRITER} ${SAMPLE} ${WORK}/bundle RESULT_VARIABLE written OUTPUT_VARIABLE writerOutput
                ERROR_VARIABLE writerOutput)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "vorun-datawriter exited with ${written}\n${writerOutput}")
endif()
if(DEFINED DAMAGE)
  file(WRITE "${WORK}/bundle/Data/${DAMAGE}" "damaged")
endif()
if(DEFINED REMOVE)
  file(REMOVE "${WORK}/bundle/Data/${REMOVE}")
endif()
set(arguments)
foreach(argument IN LISTS PLAYER_ARGS)
  string(REPLACE "@BUNDLE@" "${WORK}/bundle" argument "${argument}")
  string(REPLACE "@EMPTY@" "${WORK}/empty" argument "${argument}")
  string(REPLACE "@BADEVENTS@" "${WORK}/bad-events.txt" argument "${argument}")
  string(REPLACE "@EVENTS@" "${WORK}/events.txt" argument "${argument}")
  string(REPLACE "@BADARSESSION@" "${WORK}/bad-ar-session.json" argument "${argument}")
  string(REPLACE "@PNG@" "${WORK}/png" argument "${argument}")
  list(APPEND arguments "${argument}")
endforeach()
execute_process(COMMAND ${PLAYER} ${arguments} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "vorun-player exited with ${status}, expected ${STATUS}\n${output}${errors}")
endif()
if(NOT output MATCHES "${EXPECTED}")
  message(FATAL_ERROR "vorun-player output does not match '${EXPECTED}':\n${output}")
endif()
if(DEFINED ERRORS AND NOT errors MATCHES "${ERRORS}")
  message(FATAL_ERROR "vorun-player's standard error does not match '${ERRORS}':\n${errors}")
endif()
if(DEFINED PNGS)
  string(REPLACE "," ";" PNGS "${PNGS}")
  list(GET PNGS 0 count)
  list(GET PNGS 1 width)
  list(GET PNGS 2 height)
  file(GLOB frames ${WORK}/png/*.png)
  list(LENGTH frames written)
  if(NOT written EQUAL count)
    message(FATAL_ERROR "${written} PNG files written, expected ${count}")
  endif()
  # The IHDR chunk's width and height, big-endian, at bytes 16 to 23.
  math(EXPR expectedSize "(${width} << 32) | ${height}" OUTPUT_FORMAT HEXADECIMAL)
  foreach(frame IN LISTS frames)
    file(READ ${frame} header OFFSET 16 LIMIT 8 HEX)
    math(EXPR size "0x${header}" OUTPUT_FORMAT HEXADECIMAL)
    if(NOT size STREQUAL expectedSize)
      message(FATAL_ERROR "${frame} is not ${width} x ${height} (IHDR 0x${header})")
    endif()
  endforeach()
endif()
