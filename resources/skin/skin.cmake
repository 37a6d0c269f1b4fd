# The control panel's pictures: drawn at build time at 1x and 2x by our own
# program and compiled into the shell as the resources under ":/skin/".
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(skin_program ${CMAKE_SOURCE_DIR}/resources/skin/draw-skin.py)
set(skin_out ${CMAKE_BINARY_DIR}/resources/skin)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${skin_program})
execute_process(COMMAND ${Python3_EXECUTABLE} ${skin_program} --list
                OUTPUT_VARIABLE skin_names OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
list(TRANSFORM skin_names PREPEND ${skin_out}/ OUTPUT_VARIABLE skin_files)
add_custom_command(OUTPUT ${skin_files}
                   COMMAND ${Python3_EXECUTABLE} ${skin_program} ${skin_out}
                   DEPENDS ${skin_program}
                   COMMENT "Drawing the control panel's pictures" VERBATIM)
qt_add_resources(zantor_shell skin PREFIX /skin BASE ${skin_out} FILES ${skin_files})
