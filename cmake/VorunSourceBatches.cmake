# Batched compilation for a cold build: a library's sources compile in batches, each batch one
# unit that includes its sources, so the headers they share are parsed once a batch. Test
# executables keep one unit per source. A batch names its sources by absolute path, so with
# ccache on, no other checkout's cache could serve it and a one-file change would rebuild its
# batch: there each source is a unit. In a batch, names at file scope (anonymous namespaces,
# statics, macros) must be unique within the library; build with CCACHE_DISABLE=1 to check.
set(VORUN_SOURCE_BATCH_SIZE 0 CACHE STRING "Sources per batch of a library in a cold build; 0 compiles each source alone")
set(VORUN_BATCH_SOURCES OFF)
if(VORUN_SOURCE_BATCH_SIZE GREATER 0 AND (NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache"
   OR (DEFINED ENV{CCACHE_DISABLE} AND NOT vorun_ccache_disable MATCHES "^(0|false|disable|no)$")))
  set(VORUN_BATCH_SOURCES ON)
endif()

# Libraries that compile one unit per source even so. Most have two sources that define the same
# name at file scope (an anonymous-namespace helper, a constant) or rely on a header read once
# per unit: rename the clash and take the library off this list. RuntimeUtilities registers
# static objects (AnalyticsRecords.cpp) that an executable links only when it uses their source;
# in a batch they would come in with any neighbour and construct at start-up in executables that
# never did, which changes what those tests see. In ModulesImageConversion, JpegDecoder.cpp gives
# a class a member of an anonymous-namespace type, which gcc warns of in an included source.
# Managed assemblies are never batched (torvic_add_assembly marks them).
set(VORUN_UNBATCHED_LIBRARIES
  ModulesAudioPublic
  ModulesImageConversion
  ModulesPhysics
  PlatformPhysX
  PlatformTorvicCorlibObjects
  RuntimeAnimationVintral
  RuntimeCommandBuffer
  RuntimeGIEngine
  RuntimeGfxDevice
  RuntimeGfxDeviceGLES
  RuntimeGfxDeviceMetal
  RuntimeImageFilters
  RuntimeLighting
  RuntimeMaterial
  RuntimeMath
  RuntimeMesh
  RuntimeModules
  RuntimeProbeVolumes
  RuntimeRenderLoops
  RuntimeRenderTexture
  RuntimeShaderAsset
  RuntimeSkinnedMeshRenderer
  RuntimeSplashScreen
  RuntimeTexture
  RuntimeUtilities
  SamplesDemoScriptsObjects
  ToolsDataWriter
  VorunShellVideo)

# Sources that stay a unit of their own in a batched library, as paths from the source root.
set(VORUN_UNBATCHED_SOURCES
  # Defines the resizer's implementation before including its header.
  Runtime/Image/StbImageResize.cpp)

# vorun_batch_sources(NAME OUT_SOURCES SOURCES...)
# The sources to compile for library NAME: its batches and the sources left out of them. The
# target graph reads the sources that went into batches from the global property
# VORUN_BATCHED_SOURCES_NAME.
function(vorun_batch_sources name out)
  get_property(unbatched_targets GLOBAL PROPERTY VORUN_UNBATCHED_TARGETS)
  if(NOT VORUN_BATCH_SOURCES OR name IN_LIST VORUN_UNBATCHED_LIBRARIES OR name IN_LIST unbatched_targets)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(compiled "")
  set(batched "")
  set(batch "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE absolute)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${absolute})
    if(NOT source MATCHES "\\.cpp$" OR relative IN_LIST VORUN_UNBATCHED_SOURCES)
      list(APPEND compiled ${source})
      continue()
    endif()
    list(APPEND batched ${source})
    string(APPEND batch "#include \"${absolute}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL VORUN_SOURCE_BATCH_SIZE)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/SourceBatches/${name}-${index}.cxx)
      file(CONFIGURE OUTPUT ${file} CONTENT "${batch}")
      list(APPEND compiled ${file})
      set(batch "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/SourceBatches/${name}-${index}.cxx)
    file(CONFIGURE OUTPUT ${file} CONTENT "${batch}")
    list(APPEND compiled ${file})
  endif()
  set(${out} ${compiled} PARENT_SCOPE)
  set_property(GLOBAL PROPERTY VORUN_BATCHED_SOURCES_${name} ${batched})
endfunction()
