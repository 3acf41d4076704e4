# torvic_add_assembly(NAME SOURCES ... [DEPS ...])
# A managed assembly written in C++: its class declarations register themselves during static
# initialisation, which no code references, so the objects go straight onto the link line of
# every executable that links NAME (an archive would let the linker drop them).
function(torvic_add_assembly name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name}Objects OBJECT ${ARG_SOURCES})
  target_include_directories(${name}Objects PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}Objects PRIVATE ${ARG_DEPS} VorunWarnings)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  target_sources(${name} INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:${name}Objects>>)
endfunction()
