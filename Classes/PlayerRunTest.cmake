# Runs the player and checks its exit status and its log. Used by CTest:
#   cmake -DPLAYER=<path> -DWRITER=<path> -DSAMPLE=<description> -DWORK=<folder> -DPLAYER_ARGS=<list>
#         -DSTATUS=<exit status> -DEXPECTED=<regex> -P PlayerRunTest.cmake
# In the arguments @BUNDLE@ is the sample's bundle written by the data writer, @EMPTY@ a bundle
# without data and @BADEVENTS@ an event file with a bad line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty/Data)
file(WRITE ${WORK}/bad-events.txt "1.0 resign-active\nsoon become-active\n")
execute_process(COMMAND ${WRITER} ${SAMPLE} ${WORK}/bundle RESULT_VARIABLE written OUTPUT_VARIABLE writerOutput
                ERROR_VARIABLE writerOutput)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "vorun-datawriter exited with ${written}\n${writerOutput}")
endif()
set(arguments)
foreach(argument IN LISTS PLAYER_ARGS)
  string(REPLACE "@BUNDLE@" "${WORK}/bundle" argument "${argument}")
  string(REPLACE "@EMPTY@" "${WORK}/empty" argument "${argument}")
  string(REPLACE "@BADEVENTS@" "${WORK}/bad-events.txt" argument "${argument}")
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
