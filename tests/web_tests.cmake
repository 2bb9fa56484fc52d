# The web build's own tests, run under node: its events and threads, and its sound device. The
# pages in a browser are the ci build's end-to-end tests web_show_in_chromium and
# web_player_in_chromium.
function(web_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} morvex_platform_web)
  target_link_options(${name} PRIVATE
    --js-library ${PROJECT_SOURCE_DIR}/platform/web/morvex_library.js --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web_test_page.js
    -sASYNCIFY -sASYNCIFY_IMPORTS=[morvex_web_sleep] -sENVIRONMENT=node -sEXIT_RUNTIME
    # In one file: this emscripten would fetch a separate .wasm with the fetch of newer node, by path.
    -sSINGLE_FILE)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web_test_page.js)
  add_test(NAME ${name} COMMAND node ${CMAKE_CURRENT_BINARY_DIR}/${name}.js)
endfunction()

web_test(web_threads_test)
web_test(web_sound_test morvex_stream)
