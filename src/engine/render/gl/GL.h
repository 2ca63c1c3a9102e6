#pragma once

// The GL the renderer draws with: OpenGL 3.3 core through epoxy on the
// desktop, OpenGL ES 3.0 (WebGL2) in the browser. The renderer keeps to what
// both have; what differs is said here once.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace nc::gl {

#ifdef __EMSCRIPTEN__
inline constexpr bool EMBEDDED_GL = true;
// ES shaders name their precision; high everywhere, as the desktop has.
inline constexpr const char* SHADER_HEADER = "#version 300 es\n"
                                             "precision highp float;\n"
                                             "precision highp int;\n"
                                             "precision highp sampler2DShadow;\n";
// A WebGL2 context is ES 3.0 or nothing.
inline int versionTimesTen() {
    return 30;
}
#else
inline constexpr bool EMBEDDED_GL = false;
inline constexpr const char* SHADER_HEADER = "#version 330 core\n";
inline int versionTimesTen() {
    return epoxy_gl_version();
}
#endif

} // namespace nc::gl
