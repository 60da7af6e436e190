# Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
# Shows that the link check of test_links.cmake works: for every pair of layers, a small project
# (link_probe/) whose test program of one layer links the other's library must configure when the
# first layer reaches the second and stop with the check's message when it does not.
foreach(layer ${QUARVEL_LAYERS})
  quarvel_layer_reach(${layer} reach)
  foreach(other ${QUARVEL_LAYERS})
    if(other STREQUAL layer)
      continue()
    endif()
    if(other IN_LIST reach OR other IN_LIST QUARVEL_TEST_FIXTURE_LAYERS)
      set(name Layering.${layer}_tests_link_${other})
    else()
      set(name Layering.${layer}_tests_cannot_link_${other})
    endif()
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_SOURCE_DIR}/link_probe
                     -B ${CMAKE_CURRENT_BINARY_DIR}/link_probes/${layer}_${other}
                     -DQUARVEL_SOURCE=${PROJECT_SOURCE_DIR} -DPROBE_LAYER=${layer}
                     -DPROBE_LINKS=${other})
    set_tests_properties(${name} PROPERTIES LABELS layering)
    if(name MATCHES "_cannot_link_")
      set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION
                           "quarvel_${layer}_tests links quarvel_${other} \\(layer ${other}\\)")
    endif()
  endforeach()
endforeach()

# The ROM formats' and the patches' tests run on a machine with no window or sound libraries.
foreach(layer rom patch)
  add_test(NAME Layering.${layer}_tests_need_no_window_or_sound
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quarvel_${layer}_tests>
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/no_window_libraries.cmake)
  set_tests_properties(Layering.${layer}_tests_need_no_window_or_sound PROPERTIES LABELS layering)
endforeach()
