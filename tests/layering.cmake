# Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
# Checks that the layers' include roots keep each layer from including the headers of the layers
# above it. Each probe is a one-line source including one header, compiled with the include
# directories of one layer; its test builds it. A refused include must fail with the compiler's
# "no such file" for exactly that header; an allowed one must compile, which shows the probes
# themselves work.

# quarvel_layering_probe(NAME LAYER HEADER REFUSED|ALLOWED)
function(quarvel_layering_probe name layer header expectation)
  set(source ${CMAKE_BINARY_DIR}/layering/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  add_library(layering_${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_include_directories(layering_${name} PRIVATE
                             $<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>)
  add_test(NAME Layering.${name}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layering_${name})
  # Probes build in the one build tree, so they take turns.
  set_tests_properties(Layering.${name} PROPERTIES RESOURCE_LOCK layering_probes)
  if(expectation STREQUAL "REFUSED")
    string(REPLACE "." "[.]" pattern "${header}")
    # gcc: "x.hpp: No such file or directory"; clang: "'x.hpp' file not found".
    set_tests_properties(Layering.${name} PROPERTIES PASS_REGULAR_EXPRESSION
                         "${pattern}'?:? (No such file or directory|file not found)")
  endif()
endfunction()

quarvel_layering_probe(CoreIncludesCore quarvel_core rom/map_codec.hpp ALLOWED)
quarvel_layering_probe(CoreCannotIncludeDrawing quarvel_core screen/raster.hpp REFUSED)
quarvel_layering_probe(CoreCannotIncludePlatform quarvel_core platform/screen.hpp REFUSED)
quarvel_layering_probe(CoreCannotIncludeSharedState quarvel_core app/state.hpp REFUSED)
quarvel_layering_probe(CoreCannotIncludeLoader quarvel_core rom/map_loader.hpp REFUSED)
quarvel_layering_probe(DrawingIncludesCore quarvel_draw overworld/overworld_format.hpp ALLOWED)
quarvel_layering_probe(DrawingCannotIncludePlatform quarvel_draw platform/screen.hpp REFUSED)
quarvel_layering_probe(DrawingCannotIncludeEditors quarvel_draw screen/cell_drawing.hpp REFUSED)
quarvel_layering_probe(PlatformIncludesDrawing quarvel_platform screen/map_drawing.hpp ALLOWED)
quarvel_layering_probe(PlatformCannotIncludeSharedState quarvel_platform app/state.hpp REFUSED)
quarvel_layering_probe(PlatformCannotIncludeEditors quarvel_platform editors/town/town_editor.hpp
                       REFUSED)

# A program of nothing but every object of a layer, with the layers it links, must link: the core
# needs only the standard library, drawing only the core.
function(quarvel_layering_link_probe name layer)
  set(source ${CMAKE_BINARY_DIR}/layering/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(layering_${name} EXCLUDE_FROM_ALL ${source})
  target_link_libraries(layering_${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
  add_test(NAME Layering.${name}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layering_${name})
  set_tests_properties(Layering.${name} PROPERTIES RESOURCE_LOCK layering_probes)
endfunction()

quarvel_layering_link_probe(CoreLinksWithTheStandardLibraryAlone quarvel_core)
quarvel_layering_link_probe(DrawingLinksWithTheCoreAlone quarvel_draw)
