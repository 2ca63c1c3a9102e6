# The browser build (emscripten): the libraries come from the prefix that
# scripts/web/build-libs.sh fills, the page and its files from web/.
set(NC_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built by scripts/web/build-libs.sh")
if(NOT NC_WEB_PREFIX OR NOT EXISTS "${NC_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "NC_WEB_PREFIX must name the prefix of scripts/web/build-libs.sh (make web sets it)")
endif()
set(NC_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(NC_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# clang 14 finds coroutines under std::experimental (engine/core/Coroutine.h)
# and says that this goes away in clang 15; it is the toolchain's own choice.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Exceptions as WebAssembly's own: no JavaScript round trip per call.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

function(nc_web_library target include)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${include})
  set(_libs "")
  foreach(lib ${ARGN})
    list(APPEND _libs "${NC_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  target_link_libraries(${target} INTERFACE ${_libs})
endfunction()

set(_inc "${NC_WEB_PREFIX}/include")
nc_web_library(SDL2::SDL2 ${_inc}/SDL2 SDL2)
nc_web_library(PNG::PNG ${_inc} png16 z)
nc_web_library(Freetype::Freetype ${_inc}/freetype2 freetype z)
nc_web_library(PkgConfig::BULLET ${_inc}/bullet BulletSoftBody BulletDynamics BulletCollision LinearMath)
nc_web_library(recast_detour ${_inc}/recastnavigation DetourCrowd DetourTileCache Detour Recast)
nc_web_library(nlohmann_json::nlohmann_json ${_inc})
nc_web_library(glm::glm ${_inc})
nc_web_library(nc_web_crypto ${_inc} mbedcrypto)

# WebGL2 is the GL; fonts are bundled files; the save's AES is mbedtls.
set(NC_GL_LOADER "")
set(NC_FONT_LOOKUP "")
set(NC_CRYPTO nc_web_crypto)
