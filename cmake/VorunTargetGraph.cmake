# The include-graph check: every target of the source tree is written as JSON (its type, its
# folder, the sources it compiles and the targets it links), and scripts/check-include-graph.py
# checks the include lines against that link graph. Include it last in the top-level
# CMakeLists.txt, when every target exists.

function(_vorun_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    _vorun_collect_targets(${subdir} sub)
    list(APPEND targets ${sub})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Appends the list property PROP of TARGET to the JSON object in VAR as an array named KEY.
function(_vorun_json_list var key target prop)
  get_target_property(values ${target} ${prop})
  set(json "${${var}}")
  string(JSON json SET "${json}" ${key} "[]")
  if(values)
    set(index 0)
    foreach(value ${values})
      string(REPLACE "\\" "\\\\" value "${value}")
      string(REPLACE "\"" "\\\"" value "${value}")
      string(JSON json SET "${json}" ${key} ${index} "\"${value}\"")
      math(EXPR index "${index} + 1")
    endforeach()
  endif()
  set(${var} "${json}" PARENT_SCOPE)
endfunction()

function(vorun_write_target_graph file)
  _vorun_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(graph "{}")
  string(JSON graph SET "${graph}" sourceRoot "\"${PROJECT_SOURCE_DIR}\"")
  string(JSON graph SET "${graph}" targets "{}")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    set(entry "{}")
    string(JSON entry SET "${entry}" type "\"${type}\"")
    string(JSON entry SET "${entry}" sourceDir "\"${dir}\"")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      _vorun_json_list(entry sources ${target} SOURCES)
      # A batched library lists its batches; the graph names the sources they include.
      get_property(batched GLOBAL PROPERTY VORUN_BATCHED_SOURCES_${target})
      if(batched)
        get_target_property(compiled ${target} SOURCES)
        list(FILTER compiled EXCLUDE REGEX "/SourceBatches/")
        set_property(TARGET ${target} PROPERTY VORUN_GRAPH_SOURCES ${compiled} ${batched})
        _vorun_json_list(entry sources ${target} VORUN_GRAPH_SOURCES)
      endif()
      _vorun_json_list(entry links ${target} LINK_LIBRARIES)
    endif()
    _vorun_json_list(entry interfaceLinks ${target} INTERFACE_LINK_LIBRARIES)
    _vorun_json_list(entry interfaceSources ${target} INTERFACE_SOURCES)
    string(JSON graph SET "${graph}" targets ${target} "${entry}")
  endforeach()
  file(WRITE ${file} "${graph}\n")
endfunction()

# Four tests: "IncludeGraph.Tree" checks this tree against its target graph and LAYERS;
# "IncludeGraph.Checker" shows on small trees that the check fails on a bad include, a cycle and a
# break of the layer order, with messages naming what is wrong; "IncludeGraph.ReadmeLayout" checks
# that the folder list of docs/LAYOUT.md follows LAYERS; "IncludeGraph.ReadmeOptions" that the
# option lists of docs/OPTIONS.md and the player's and the data writer's --help name the same
# options.
function(vorun_add_include_graph_tests)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(graph ${PROJECT_BINARY_DIR}/vorun-target-graph.json)
  vorun_write_target_graph(${graph})
  add_test(NAME IncludeGraph.Tree COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-include-graph.py ${graph})
  add_test(NAME IncludeGraph.Checker COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-include-graph-test.py)
  add_test(NAME IncludeGraph.ReadmeLayout COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/readme-layout.py --check)
  add_test(NAME IncludeGraph.ReadmeOptions COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-readme-options.py
    ${PROJECT_SOURCE_DIR}/docs/OPTIONS.md $<TARGET_FILE:vorun-player> $<TARGET_FILE:vorun-datawriter>)
endfunction()
