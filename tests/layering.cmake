# Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
# Checks that each layer's include root admits exactly the layers of its row in cmake/layers.cmake.
# Each probe is a one-line source including a header of another layer, compiled by its test with
# the include directories of one layer. A refused include must fail with the compiler's
# "no such file" for exactly that header; an allowed one must compile, which shows the probes
# themselves work.

function(quarvel_layering_probe name layer header expectation)
  set(source ${CMAKE_BINARY_DIR}/layering/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  # The layer's own include root holds links to every layer it reaches, so its directly set
  # include directories are the whole of what it can see.
  add_test(NAME Layering.${name}
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                   "-I$<JOIN:$<TARGET_PROPERTY:quarvel_${layer},INCLUDE_DIRECTORIES>,;-I>"
                   ${source}
           COMMAND_EXPAND_LISTS)
  set_tests_properties(Layering.${name} PROPERTIES LABELS layering)
  if(expectation STREQUAL "REFUSED")
    string(REPLACE "." "[.]" pattern "${header}")
    # gcc: "x.hpp: No such file or directory"; clang: "'x.hpp' file not found".
    set_tests_properties(Layering.${name} PROPERTIES PASS_REGULAR_EXPRESSION
                         "${pattern}'?:? (No such file or directory|file not found)")
  endif()
endfunction()

foreach(layer ${QUARVEL_LAYERS})
  quarvel_layer_reach(${layer} reach)
  foreach(other ${QUARVEL_LAYERS})
    if(other STREQUAL layer)
      continue()
    endif()
    if(other IN_LIST reach)
      quarvel_layering_probe(${layer}_includes_${other} ${layer}
                             ${QUARVEL_PROBE_HEADER_${other}} ALLOWED)
    else()
      quarvel_layering_probe(${layer}_cannot_include_${other} ${layer}
                             ${QUARVEL_PROBE_HEADER_${other}} REFUSED)
    endif()
  endforeach()
endforeach()

# A program of nothing but every object of a layer, with the layers it links, must link: the ROM
# formats and the patches need only the standard library (and zlib), drawing only the formats.
function(quarvel_layering_link_probe name layer)
  set(source ${CMAKE_BINARY_DIR}/layering/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(layering_${name} EXCLUDE_FROM_ALL ${source})
  target_link_libraries(layering_${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,quarvel_${layer}>")
  add_test(NAME Layering.${name}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layering_${name})
  set_tests_properties(Layering.${name} PROPERTIES RESOURCE_LOCK layering_probes LABELS layering)
endfunction()

quarvel_layering_link_probe(RomLinksWithTheStandardLibraryAlone rom)
quarvel_layering_link_probe(PatchLinksWithZlibAlone patch)
quarvel_layering_link_probe(DrawingLinksWithTheRomFormatsAlone draw)
