# Runs one of the README's commands as a new user would and checks that it is clean: the data
# writer prints only its lines about what it wrote, and the player exits with status 0 with no error,
# assertion, warning or exception in its log or on standard error. Used by CTest:
#   cmake -DPLAYER=<path> -DWRITER=<path> -DSAMPLES=<Samples/Demo> -DWORK=<folder> -DRUN=<demo|sample-scene|sample-ui>
#         -P PlayerCleanRunTest.cmake
# The bundle is written from the run's description with one change made to it: the log's entries
# (Debug.Log, plain engine messages) print without a stack trace and every other kind with one, so
# each error, assertion, warning and exception ends with a "(Filename: ...)" line, and a log entry
# never does.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(description ${WORK}/description)

# Each line the writer prints names what it wrote, under WORK.
function(run_writer)
  execute_process(COMMAND ${WRITER} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vorun-datawriter ${ARGN} exited with ${status}\n${output}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${output}")
  foreach(line IN LISTS lines)
    string(FIND "${line}" "${WORK}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "vorun-datawriter ${ARGN} printed a line that is not about its output:\n${line}")
    endif()
  endforeach()
endfunction()

if(RUN STREQUAL "demo")
  # The demo's description with its payload files, as they lie beside it.
  file(MAKE_DIRECTORY ${description})
  file(GLOB entries ${SAMPLES}/*)
  foreach(entry IN LISTS entries)
    get_filename_component(name ${entry} NAME)
    file(CREATE_LINK ${entry} ${description}/${name} SYMBOLIC)
  endforeach()
  run_writer(--demo-session ${WORK}/session)
  set(arguments -ar-session ${WORK}/session/session.json -events ${SAMPLES}/demo-events.txt -audio-out
                ${WORK}/out/demo.wav -frames 1880 -png-out ${WORK}/out/frames)
elseif(RUN STREQUAL "sample-scene")
  run_writer(--sample-scene ${description})
  set(arguments -frames 10 -png-out ${WORK}/out/frames)
elseif(RUN STREQUAL "sample-ui")
  run_writer(--sample-ui ${description})
  set(arguments -events ${SAMPLES}/sample-ui-events.txt -frames 36 -png-out ${WORK}/out/frames)
else()
  message(FATAL_ERROR "unknown run '${RUN}'")
endif()

# The stack traces by kind: error, assertion, warning, log, exception and the sixth slot.
file(READ ${description}/project.json project)
string(JSON managers LENGTH "${project}" managers)
math(EXPR last "${managers} - 1")
set(found FALSE)
foreach(index RANGE ${last})
  string(JSON class GET "${project}" managers ${index} class)
  if(class STREQUAL "PlayerSettings")
    string(JSON project SET "${project}" managers ${index} fields m_StackTraceTypes "[1, 1, 1, 0, 1, 1]")
    set(found TRUE)
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "${description}/project.json has no PlayerSettings manager")
endif()
file(WRITE ${description}/clean-log.json "${project}")
run_writer(${description}/clean-log.json ${WORK}/bundle)

execute_process(COMMAND ${PLAYER} -bundle ${WORK}/bundle ${arguments} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vorun-player exited with ${status}\n${output}${errors}")
endif()
foreach(stream IN ITEMS output errors)
  string(FIND "${${stream}}" "(Filename: " at)
  if(NOT at EQUAL -1)
    math(EXPR from "${at} - 600")
    if(from LESS 0)
      set(from 0)
    endif()
    string(SUBSTRING "${${stream}}" ${from} 800 context)
    message(FATAL_ERROR "the player's ${stream} holds an error or a warning:\n${context}")
  endif()
endforeach()
