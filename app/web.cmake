# The game for the browser: sablefront.js and sablefront.wasm, the packed content
# (sablefront.data) and our own page, all in SF_WEB_DIR.
set(SF_WEB_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the browser build's page is written")
add_subdirectory(${PROJECT_SOURCE_DIR}/platform/web ${CMAKE_BINARY_DIR}/platform/web)

add_executable(sablefront web_main.cpp web_probe.cpp)
sf_target_defaults(sablefront)
target_link_libraries(sablefront PRIVATE sf_game sf_web)
set(SF_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
file(GLOB_RECURSE SF_WEB_CONTENT CONFIGURE_DEPENDS ${SF_CONTENT_DIR}/*)
set(SF_WEB_PRE_JS ${PROJECT_SOURCE_DIR}/platform/web/pre.js)
set(SF_WEB_LIBRARY_JS ${PROJECT_SOURCE_DIR}/platform/web/library.js)
set_target_properties(sablefront PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${SF_WEB_DIR}
  LINK_DEPENDS "${SF_WEB_PRE_JS};${SF_WEB_LIBRARY_JS};${SF_WEB_CONTENT}")
target_link_options(sablefront PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=ccall
  -lidbfs.js --pre-js ${SF_WEB_PRE_JS}
  # Page functions SDL's browser backend calls from its inline JavaScript.
  --js-library ${SF_WEB_LIBRARY_JS} -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=sf_sdl_page_functions
  # Scenarios are test scripts, not part of the game.
  "SHELL:--preload-file ${SF_CONTENT_DIR}@/content" "SHELL:--exclude-file ${SF_CONTENT_DIR}/scenarios"
  # The renderer's font, at the path it has on Debian.
  "SHELL:--preload-file ${SF_WEB_FONT}@${SF_WEB_FONT}")
add_custom_command(TARGET sablefront POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/platform/web/index.html ${SF_WEB_DIR}/index.html)
