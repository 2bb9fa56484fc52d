# The web build's own test: its events and threads, run under node. The show in a browser is the
# ci build's end-to-end test web_show_in_chromium.
add_executable(web_threads_test web_threads_test.cpp)
target_link_libraries(web_threads_test PRIVATE morvex_platform_web)
target_link_options(web_threads_test PRIVATE
  --js-library ${PROJECT_SOURCE_DIR}/platform/web/morvex_library.js --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web_threads_page.js
  -sASYNCIFY -sASYNCIFY_IMPORTS=[morvex_web_sleep] -sENVIRONMENT=node -sEXIT_RUNTIME
  # In one file: this emscripten would fetch a separate .wasm with the fetch of newer node, by path.
  -sSINGLE_FILE)
add_test(NAME web_threads_test COMMAND node ${CMAKE_CURRENT_BINARY_DIR}/web_threads_test.js)
