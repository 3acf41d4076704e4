# Shared settings and helpers for every target of the project.

add_library(VorunWarnings INTERFACE)
target_compile_options(VorunWarnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  # 128-bit compare-exchange as one instruction.
  target_compile_options(VorunWarnings INTERFACE -mcx16)
endif()

if(VORUN_SANITIZE)
  add_compile_options(-fsanitize=${VORUN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${VORUN_SANITIZE})
endif()

# vorun_add_library(NAME SOURCES ... [DEPS ...])
# A static library rooted at the source tree, so includes read "Runtime/Allocator/MemoryManager.h".
function(vorun_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE VorunWarnings)
endfunction()

# vorun_add_tests(NAME SOURCES ... [DEPS ...])
# One GoogleTest executable per library, registered with CTest.
function(vorun_add_tests name)
  if(NOT VORUN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} VorunTestSupport GTest::gtest VorunWarnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
