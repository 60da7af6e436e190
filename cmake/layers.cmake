# Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
# The layers, lowest first: each folder under src/ is one library whose headers are included as
# "folder/name.hpp". This table is the one statement of what each may call; the include roots and
# the layering probes are made from it, and each folder's README repeats its row.
set(QUARVEL_LAYERS rom sample patch draw platform document ui editors app)
set(QUARVEL_MAY_CALL_rom "")
set(QUARVEL_MAY_CALL_sample rom)
set(QUARVEL_MAY_CALL_patch "")
set(QUARVEL_MAY_CALL_draw rom)
set(QUARVEL_MAY_CALL_platform draw)
set(QUARVEL_MAY_CALL_document rom platform)
set(QUARVEL_MAY_CALL_ui document draw platform)
set(QUARVEL_MAY_CALL_editors ui document)
set(QUARVEL_MAY_CALL_app editors ui document platform draw patch sample rom)

# A header of each layer, for the probes.
set(QUARVEL_PROBE_HEADER_rom rom/map_codec.hpp)
set(QUARVEL_PROBE_HEADER_sample sample/sample_content.hpp)
set(QUARVEL_PROBE_HEADER_patch patch/patches.hpp)
set(QUARVEL_PROBE_HEADER_draw draw/raster.hpp)
set(QUARVEL_PROBE_HEADER_platform platform/screen.hpp)
set(QUARVEL_PROBE_HEADER_document document/rom.hpp)
set(QUARVEL_PROBE_HEADER_ui ui/cell_drawing.hpp)
set(QUARVEL_PROBE_HEADER_editors editors/town/town_editor.hpp)
set(QUARVEL_PROBE_HEADER_app app/driver.hpp)

# Every layer `layer` reaches, directly or through the layers it calls.
function(quarvel_layer_reach layer out)
  set(reach "")
  set(pending ${QUARVEL_MAY_CALL_${layer}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST reach)
      list(APPEND reach ${next})
      list(APPEND pending ${QUARVEL_MAY_CALL_${next}})
    endif()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

# quarvel_library(LAYER SOURCES... [LINKS external targets...]): the layer's library, whose
# include root is a folder in the build tree holding links to its own folder and to the folders
# of the layers it reaches, and nothing else.
function(quarvel_library layer)
  cmake_parse_arguments(arg "" "" "SOURCES;LINKS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include_roots/${layer})
  file(MAKE_DIRECTORY ${root})
  quarvel_layer_reach(${layer} reach)
  foreach(folder ${layer} ${reach})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  add_library(quarvel_${layer} STATIC ${arg_SOURCES})
  target_include_directories(quarvel_${layer} PUBLIC ${root})
  target_compile_options(quarvel_${layer} PRIVATE ${QUARVEL_WARNINGS})
  foreach(lower ${QUARVEL_MAY_CALL_${layer}})
    target_link_libraries(quarvel_${layer} PUBLIC quarvel_${lower})
  endforeach()
  target_link_libraries(quarvel_${layer} PUBLIC ${arg_LINKS})
  add_dependencies(quarvel_${layer} quarvel_generated)
endfunction()
