# The cross build's tests: what the executable imports from the system and its manifest, and the
# sound core's tests with the platform's rules (the pacing of the display, the picture's scaling
# and what a frame changes of it, the command line), cross-built and run under Wine, so that
# the i686 build is shown to give the same bytes as the native one (the golden PCM hashes among
# them). GoogleTest is built here from Debian's sources;
# each test links statically, as the show does, and runs in a Wine prefix of this build folder that
# the first test makes.
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(wine_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEARCH=win32 WINEDEBUG=-all
                     WINEDLLOVERRIDES=mscoree,mshtml=)
add_test(NAME wine_prefix COMMAND wineboot -i)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${wine_environment}" TIMEOUT 300)

add_library(morvex_test_fixtures STATIC fixtures/module_builder.cpp fixtures/literal_mixer.cpp
  fixtures/handmade_module.cpp fixtures/whole_file.cpp)
target_link_libraries(morvex_test_fixtures PUBLIC morvex_replayer)

function(morvex_wine_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} gtest_main)
  target_link_options(${name} PRIVATE -static)
  target_compile_definitions(${name} PRIVATE MORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${wine_environment}")
endfunction()

morvex_wine_test(voice_registers_test morvex_paula)
morvex_wine_test(mixer_test morvex_test_fixtures)
morvex_wine_test(module_loader_test morvex_test_fixtures)
morvex_wine_test(effect_commands_test morvex_replayer)
morvex_wine_test(channel_effects_test morvex_test_fixtures)
morvex_wine_test(sequencer_test morvex_test_fixtures)
morvex_wine_test(offline_control_test morvex_replayer)
morvex_wine_test(golden_test morvex_test_fixtures)
morvex_wine_test(frame_pacing_test)
morvex_wine_test(picture_scaling_test)
morvex_wine_test(picture_change_test)
morvex_wine_test(command_line_test)

add_test(NAME win32_imports
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DEXE=$<TARGET_FILE:morvex>
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/win32_imports.cmake)
