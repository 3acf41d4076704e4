# Libraries and test executables compile in batches: each batch is one unit that includes up to 16
# of a target's sources, so the headers they share are parsed once a batch. Every preset builds
# this way, so a clash CI would meet fails every build: names at file scope (anonymous namespaces,
# statics, macros) are unique within a target. A batch includes its sources by paths relative to
# its own folder, so checkouts whose build folder sits at the same place share ccache's entries.
set(VORUN_SOURCE_BATCH_SIZE 16)

# Source properties that change how a source compiles. A batch compiles with its target's flags
# only, so a source that carries one compiles alone; set it before the target is declared.
set(VORUN_SOURCE_COMPILE_PROPERTIES COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)

function(_vorun_has_compile_property source out)
  foreach(property IN LISTS VORUN_SOURCE_COMPILE_PROPERTIES)
    get_source_file_property(value ${source} ${property})
    if(value)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Run at the end of the folder's CMakeLists: a property set after the target was declared would
# be lost in its batch, so it fails the configuration instead.
function(_vorun_check_batched_sources target)
  get_property(batched GLOBAL PROPERTY VORUN_BATCHED_SOURCES_${target})
  foreach(source IN LISTS batched)
    _vorun_has_compile_property(${source} late)
    if(late)
      message(FATAL_ERROR "${target}: ${source} gets compile properties after ${target} batched it; set them before")
    endif()
  endforeach()
endfunction()

# vorun_batch_sources(TARGET PREFIX OUT_SOURCES SOURCES...)
# The sources TARGET compiles for SOURCES: batches named PREFIX-N, the sources with compile
# properties of their own and the sources that are no C++ units. The target graph reads the
# sources that went into TARGET's batches from the global property VORUN_BATCHED_SOURCES_TARGET.
function(vorun_batch_sources target prefix out)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/SourceBatches)
  set(compiled "")
  set(units "")
  set(batched "")
  set(batch "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS ARGN)
    _vorun_has_compile_property(${source} own_flags)
    if(NOT source MATCHES "\\.cpp$" OR own_flags)
      list(APPEND compiled ${source})
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE absolute)
    file(RELATIVE_PATH relative ${folder} ${absolute})
    list(APPEND batched ${source})
    string(APPEND batch "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL VORUN_SOURCE_BATCH_SIZE)
      file(CONFIGURE OUTPUT ${folder}/${prefix}-${index}.cxx CONTENT "${batch}")
      list(APPEND units ${folder}/${prefix}-${index}.cxx)
      set(batch "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${folder}/${prefix}-${index}.cxx CONTENT "${batch}")
    list(APPEND units ${folder}/${prefix}-${index}.cxx)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # gcc reads a source that a batch includes as a header, and so warns of its classes with a
    # member of an anonymous-namespace type as it would of a header's.
    set_source_files_properties(${units} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  set(${out} ${units} ${compiled} PARENT_SCOPE)
  get_property(checked GLOBAL PROPERTY VORUN_BATCHED_SOURCES_${target} SET)
  if(NOT checked)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _vorun_check_batched_sources [[${target}]])")
  endif()
  set_property(GLOBAL APPEND PROPERTY VORUN_BATCHED_SOURCES_${target} ${batched})
endfunction()
