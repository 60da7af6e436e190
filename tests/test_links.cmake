# Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
# Holds each layer's test program to its row of cmake/layers.cmake: everything it links, directly
# or through other libraries, must be its own layer's library, one of the layers that layer
# reaches, or test support standing on one of those. An upward link stops the configuration.
# The sample workspace is fixture data built from the ROM formats alone; every layer's tests may
# use it.
set(QUARVEL_TEST_FIXTURE_LAYERS sample)

# The layer a library of ours stands on: its folder for a layer's library, its QUARVEL_LAYER for
# test support; empty for anything else of ours.
function(quarvel_layer_of target out)
  set(layer "")
  string(REGEX REPLACE "^quarvel_" "" name ${target})
  if(name IN_LIST QUARVEL_LAYERS)
    set(layer ${name})
  else()
    get_target_property(tagged ${target} QUARVEL_LAYER)
    if(tagged)
      set(layer ${tagged})
    endif()
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# Every library of ours that `target` links, directly or through the libraries it links.
function(quarvel_linked_libraries target out)
  set(found "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending next)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${next} ${property})
      foreach(link IN LISTS links)
        # Static libraries list their private links as $<LINK_ONLY:name>.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(link MATCHES "^quarvel_" AND TARGET ${link} AND NOT link IN_LIST found)
          list(APPEND found ${link})
          list(APPEND pending ${link})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(layer ${QUARVEL_LAYERS})
  set(program quarvel_${layer}_tests)
  if(NOT TARGET ${program})
    continue()
  endif()
  quarvel_layer_reach(${layer} reach)
  set(allowed ${layer} ${reach} ${QUARVEL_TEST_FIXTURE_LAYERS})
  quarvel_linked_libraries(${program} linked)
  foreach(library ${linked})
    quarvel_layer_of(${library} library_layer)
    if(NOT library_layer)
      message(FATAL_ERROR "${program} links ${library}, which stands on no layer; give it one "
                          "with quarvel_test_support_library")
    endif()
    if(NOT library_layer IN_LIST allowed)
      message(FATAL_ERROR "${program} links ${library} (layer ${library_layer}), which the "
                          "${layer} layer may not call: move the test to tests/${library_layer}/ "
                          "or use lower test support")
    endif()
  endforeach()
endforeach()
