# Shared settings and helpers for every target of the project.

add_library(VorunWarnings INTERFACE)
target_compile_options(VorunWarnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(VORUN_WARNINGS_AS_ERRORS)
  # Our own targets only: external headers come in as system headers and stay outside the rule.
  target_compile_options(VorunWarnings INTERFACE -Werror)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  # 128-bit compare-exchange as one instruction.
  target_compile_options(VorunWarnings INTERFACE -mcx16)
endif()

# Precompiled headers: GoogleTest's header for every test executable, the widest standard headers
# for the libraries. Clang writes the checkout's absolute paths into a precompiled header and ccache
# hashes it, so no other checkout's cache can serve a source that uses one: each checkout compiles
# its own batches once. A cold build pays less that way: a library batch parses these headers in
# a third to a half of its compile time under clang, a test source GoogleTest's header in most of
# its own.

# Parsing these is most of a library source's compile time at -O0; sources still include what
# they use. PlatformSystem precompiles them, since it links no library of ours and so every other
# library may wait for it; the others reuse its copy, built with the same flags.
set(VORUN_STANDARD_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
  <limits> <map> <memory> <mutex> <new> <string> <string_view> <tuple> <type_traits> <unordered_map>
  <utility> <vector>)
set(VORUN_STANDARD_HEADERS_OWNER PlatformSystem)

function(vorun_precompile_standard_headers name)
  if(name STREQUAL VORUN_STANDARD_HEADERS_OWNER)
    target_precompile_headers(${name} PRIVATE ${VORUN_STANDARD_HEADERS})
  else()
    # Deferred as for the test executables: the owner may be defined after this target.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL
      set_target_properties [[${name}]] PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM [[${VORUN_STANDARD_HEADERS_OWNER}]])")
  endif()
endfunction()

if(VORUN_SANITIZE)
  add_compile_options(-fsanitize=${VORUN_SANITIZE} -fno-omit-frame-pointer)
  if(VORUN_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # The internal-call tables store native functions as untyped pointers and call them under the
      # managed signature, whose pointer parameters name other types than the native function's
      # (the managed class for TorvicObject, a reference for a pointer, no const). Clang's
      # function-type check counts each as a mismatch; gcc has no such check.
      add_compile_options(-fno-sanitize=function)
    endif()
  endif()
  add_link_options(-fsanitize=${VORUN_SANITIZE})
  if(VORUN_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang links its static TSan runtime whole, and that defines operator new and delete, which
    # RuntimeAllocatorNewDelete replaces; the shared runtime, as gcc uses, lets ours win.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir OUTPUT_VARIABLE VORUN_SANITIZER_RUNTIME_DIR
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-shared-libsan "LINKER:-rpath,${VORUN_SANITIZER_RUNTIME_DIR}")
  endif()
  if(VORUN_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # TSan does not model standalone fences; gcc says so at each one, which is no fault of ours.
    add_compile_options(-Wno-tsan)
  endif()
endif()

# The test executables whose tests run real threads (vorun_add_tests(... THREADED)): the tsan
# preset builds only these (target "vorun-threaded-tests") and runs only their tests (label
# "threaded").
if(VORUN_BUILD_TESTS)
  add_custom_target(vorun-threaded-tests)
endif()

# Under the presets other than tsan, a threaded test executable's UNTHREADED_SOURCES are written
# with the executable to unthreaded-tests/NAME.txt for scripts/check-unthreaded-tests.py, which
# fails when their tests start a thread.
function(vorun_write_unthreaded_test_manifest name)
  set(relatives "")
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE absolute)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${absolute})
    list(APPEND relatives ${relative})
  endforeach()
  list(JOIN relatives "\n" lines)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/unthreaded-tests/${name}.txt
       CONTENT "$<TARGET_FILE:${name}>\n${CMAKE_CURRENT_BINARY_DIR}\n${lines}\n")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/VorunSourceBatches.cmake)

# vorun_add_library(NAME SOURCES ... [DEPS ...])
# A static library rooted at the source tree, so includes read "Runtime/Allocator/MemoryManager.h".
# Its sources compile in batches (cmake/VorunSourceBatches.cmake).
function(vorun_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  vorun_batch_sources(${name} ${name} sources ${ARG_SOURCES})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE VorunWarnings)
  vorun_precompile_standard_headers(${name})
endfunction()

# vorun_add_self_registering_library(NAME SOURCES ... [DEPS ...])
# Units that register themselves from static initialisers no code references (binding units,
# managed class declarations): the object library NAMEObjects, and the interface library NAME,
# which puts those objects on the link line of every executable that links it (an archive would
# let the linker drop them).
function(vorun_add_self_registering_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  vorun_batch_sources(${name}Objects ${name}Objects sources ${ARG_SOURCES})
  add_library(${name}Objects OBJECT ${sources})
  target_include_directories(${name}Objects PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}Objects PRIVATE ${ARG_DEPS} VorunWarnings)
  vorun_precompile_standard_headers(${name}Objects)
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  target_sources(${name} INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:${name}Objects>>)
endfunction()

# vorun_add_tests(NAME [THREADED] SOURCES ... [UNTHREADED_SOURCES ...] [DEPS ...] [TIMEOUT SECONDS]
#                 [TESTS_PER_PROCESS N])
# One GoogleTest executable per library, registered with CTest in chunks of whole test suites of
# up to 32 tests (TESTS_PER_PROCESS), each chunk one process named NAME.K (NAME alone for one
# chunk): a process start costs about as much as a short test under the sanitizers. Each test may
# take 120 seconds unless TIMEOUT says otherwise, a chunk that many times its tests. Its sources
# compile in batches, so their names at file scope are unique within the executable, and a
# "using namespace" at file scope reaches the sources and headers after it in its batch.
# THREADED: its tests run real threads, so the tsan preset builds it from SOURCES and runs it;
# UNTHREADED_SOURCES are the sources whose tests start no thread, which the tsan preset leaves out
# (with one thread TSan has nothing to find) and the other presets build and check under strace.
# A new test source goes under SOURCES, so it runs under TSan until it is moved.
function(vorun_add_tests name)
  if(NOT VORUN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "THREADED" "TIMEOUT;TESTS_PER_PROCESS" "SOURCES;UNTHREADED_SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_TESTS_PER_PROCESS)
    set(ARG_TESTS_PER_PROCESS 32)
  endif()
  if(ARG_UNTHREADED_SOURCES AND NOT ARG_THREADED)
    message(FATAL_ERROR "${name}: UNTHREADED_SOURCES without THREADED; the tsan preset builds only threaded tests")
  endif()
  # The sources compile in batches as a library's do; the unthreaded ones in batches of their
  # own, which the tsan preset leaves out.
  vorun_batch_sources(${name} ${name} sources ${ARG_SOURCES})
  if(ARG_THREADED AND NOT VORUN_SANITIZE MATCHES "thread")
    vorun_batch_sources(${name} ${name}Unthreaded unthreaded ${ARG_UNTHREADED_SOURCES})
    list(APPEND sources ${unthreaded})
    vorun_write_unthreaded_test_manifest(${name} ${ARG_UNTHREADED_SOURCES})
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} VorunTestSupport GTest::gtest VorunWarnings)
  # GoogleTest's header is most of a test source's compile time; the copy precompiled for
  # VorunTestSupport serves every test executable. Set once the whole tree is read, since that
  # target may be defined after this one; a deferred call reads its variables when it runs, so
  # the name goes in as text now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL
    set_target_properties [[${name}]] PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM VorunTestSupport)")
  set(labels "")
  if(ARG_THREADED)
    set(labels threaded)
    add_dependencies(vorun-threaded-tests ${name})
  endif()
  vorun_register_test_chunks(${name} ${ARG_TESTS_PER_PROCESS} ${ARG_TIMEOUT} "${labels}")
endfunction()

# vorun_register_test_chunks(NAME TESTS_PER_PROCESS TIMEOUT LABELS [PREFIX TEXT] [ARGS ...])
# The test executable NAME's tests in CTest (scripts/write-test-chunks.py), listed after each link;
# ARGS go on its command line, PREFIX before the chunks' names (for the same executable run with
# other ARGS).
function(vorun_register_test_chunks name tests_per_process timeout labels)
  cmake_parse_arguments(ARG "" "PREFIX" "ARGS" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${ARG_PREFIX}${name}-chunks)
  set(extra "")
  foreach(arg IN LISTS ARG_ARGS)
    list(APPEND extra --arg=${arg})
  endforeach()
  add_custom_command(TARGET ${name} POST_BUILD BYPRODUCTS ${base}.cmake
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/write-test-chunks.py --name ${ARG_PREFIX}${name}
      --executable $<TARGET_FILE:${name}> --working-dir ${CMAKE_CURRENT_BINARY_DIR} --out ${base}.cmake
      --tests-per-process ${tests_per_process} --timeout ${timeout} --labels "${labels}" ${extra}
    VERBATIM)
  file(WRITE ${base}-include.cmake "if(EXISTS \"${base}.cmake\")\n  include(\"${base}.cmake\")\nelse()\n"
                                   "  add_test(${ARG_PREFIX}${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}-include.cmake)
endfunction()
