# The browser build's two programs from the same objects: the page's game
# (WebGL2, IndexedDB saves) and a Node one for headless runs and benchmarks.
set(NC_WEB_COMMON_LINK -O3 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=1MB
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1
  # SDL's audio, built outside emscripten's own port, calls these page helpers.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json)
target_link_options(nitro-circuit PRIVATE ${NC_WEB_COMMON_LINK} -sENVIRONMENT=web -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[_main,_nc_web_device_motion,_nc_web_canvas_size,_nc_web_probe,_nc_web_buttons]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,ENV,UTF8ToString,ccall,addRunDependency,removeRunDependency]"
  -Wl,-u,nc_web_device_motion -Wl,-u,nc_web_canvas_size -Wl,-u,nc_web_probe
  -Wl,-u,nc_web_buttons)
target_sources(nc_app PRIVATE ${CMAKE_SOURCE_DIR}/src/app/web/PageProbe.cpp)

add_executable(nitro-circuit-node app/main.cpp)
target_link_libraries(nitro-circuit-node PRIVATE nc_app)
target_link_options(nitro-circuit-node PRIVATE ${NC_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1)
set_target_properties(nitro-circuit-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The home-screen icons, drawn at build time by the game's art code.
add_executable(nc-web-icon ${CMAKE_SOURCE_DIR}/tools/WebIcon.cpp)
target_link_libraries(nc-web-icon PRIVATE nc_game)
target_link_options(nc-web-icon PRIVATE ${NC_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(nc-web-icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
