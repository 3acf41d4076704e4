# torvic_add_assembly(NAME SOURCES ... [DEPS ...])
# A managed assembly written in C++: its class declarations register themselves during static
# initialisation, which no code references, so its objects reach every executable that links NAME.
function(torvic_add_assembly name)
  # Class declarations name their helpers by source line, so two sources of one batch could clash.
  set_property(GLOBAL APPEND PROPERTY VORUN_UNBATCHED_TARGETS ${name}Objects)
  vorun_add_self_registering_library(${name} ${ARGN})
endfunction()
