# The browser build's two programs from the same objects: the page's game
# (WebGL2, IndexedDB saves) and a Node one for headless runs and benchmarks.

# Code generation, the same for the game and its libraries
# (scripts/web/build-libs.sh):
# - link-time optimisation across all of them: the physics' and navigation's
#   small maths functions inline into the game's calls;
# - non-trapping float-to-int conversion, bulk memory and sign extension.
#   WebGL2 and WebAssembly exceptions already ask for Safari 15.2 (iOS 15.2),
#   Chrome 95 or Firefox 100; each of these three came earlier (Safari 15.1,
#   Chrome 75, Firefox 79 at the latest), so they turn no player away.
#   SIMD (-msimd128) would: it needs Safari 16.4 (iOS 16.4), and it made the
#   race no faster.
# Exceptions and RTTI stay on: reading a save catches the JSON parser's
# errors, and components are found by dynamic_cast.
set(NC_WEB_CODEGEN -flto -mnontrapping-fptoint -mbulk-memory -msign-ext)
get_property(_nc_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(_t ${_nc_targets})
  get_target_property(_type ${_t} TYPE)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${_t} PRIVATE ${NC_WEB_CODEGEN})
  endif()
endforeach()

set(NC_WEB_COMMON_LINK -O3 ${NC_WEB_CODEGEN} -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=1MB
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
target_compile_options(nitro-circuit-node PRIVATE ${NC_WEB_CODEGEN})
target_link_libraries(nitro-circuit-node PRIVATE nc_app)
target_link_options(nitro-circuit-node PRIVATE ${NC_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1)
set_target_properties(nitro-circuit-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The home-screen icons, drawn at build time by the game's art code.
add_executable(nc-web-icon ${CMAKE_SOURCE_DIR}/tools/WebIcon.cpp)
target_compile_options(nc-web-icon PRIVATE ${NC_WEB_CODEGEN})
target_link_libraries(nc-web-icon PRIVATE nc_game)
target_link_options(nc-web-icon PRIVATE ${NC_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(nc-web-icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
