# Libraries compile in batches: each batch is one unit that includes up to 16 of a library's
# sources, so the headers they share are parsed once a batch. Every preset builds this way, so a
# clash CI would meet fails every build: names at file scope (anonymous namespaces, statics,
# macros) are unique within a library. A batch includes its sources by paths relative to its own
# folder, so checkouts whose build folder sits at the same place share ccache's entries. Test
# executables keep one unit per source.
set(VORUN_SOURCE_BATCH_SIZE 16)

# vorun_batch_sources(NAME OUT_SOURCES SOURCES...)
# The sources to compile for library NAME: its batches and the sources that are no C++ units. The
# target graph reads the sources that went into batches from the global property
# VORUN_BATCHED_SOURCES_NAME.
function(vorun_batch_sources name out)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/SourceBatches)
  set(compiled "")
  set(units "")
  set(batched "")
  set(batch "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.cpp$")
      list(APPEND compiled ${source})
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE absolute)
    file(RELATIVE_PATH relative ${folder} ${absolute})
    list(APPEND batched ${source})
    string(APPEND batch "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL VORUN_SOURCE_BATCH_SIZE)
      file(CONFIGURE OUTPUT ${folder}/${name}-${index}.cxx CONTENT "${batch}")
      list(APPEND units ${folder}/${name}-${index}.cxx)
      set(batch "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${folder}/${name}-${index}.cxx CONTENT "${batch}")
    list(APPEND units ${folder}/${name}-${index}.cxx)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # gcc reads a source that a batch includes as a header, and so warns of its classes with a
    # member of an anonymous-namespace type as it would of a header's.
    set_source_files_properties(${units} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  set(${out} ${units} ${compiled} PARENT_SCOPE)
  set_property(GLOBAL PROPERTY VORUN_BATCHED_SOURCES_${name} ${batched})
endfunction()
