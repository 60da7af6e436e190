# Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
# cmake -DPROGRAM=path -P no_window_libraries.cmake: fails when the program loads a GL, GLUT,
# GLEW, OpenAL or X11 library.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed (${status})")
endif()
string(REGEX MATCHALL "lib(GL|GLU|GLX|GLEW|glut|openal|X11)[^ ]*" window_libraries "${libraries}")
list(REMOVE_DUPLICATES window_libraries)
if(window_libraries)
  message(FATAL_ERROR "${PROGRAM} loads ${window_libraries}")
endif()
message(STATUS "${PROGRAM} loads no window or sound library")
