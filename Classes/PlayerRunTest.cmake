# Runs the player and checks its exit status and its log. Used by CTest:
#   cmake -DPLAYER=<path> -DPLAYER_ARGS=<list> -DEXPECTED=<regex> -P PlayerRunTest.cmake
execute_process(COMMAND ${PLAYER} ${PLAYER_ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vorun-player exited with ${status}\n${output}${errors}")
endif()
if(NOT output MATCHES "${EXPECTED}")
  message(FATAL_ERROR "vorun-player output does not match '${EXPECTED}':\n${output}")
endif()
