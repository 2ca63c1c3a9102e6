// Helpers every pass uses: shader programs, textures, off-screen colour
// targets, uploading meshes (and splitting big ones into cells culled one by
// one), the vertex streams and small draw helpers.
#include "engine/core/Log.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GLRendererImpl.h"
#include "engine/render/gl/GLShaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace nc {

namespace gl {

// Clamps first, because converting a float outside the target's range to an integer is undefined,
// then rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.5, cut to
// 255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A point is inside when its clip coordinates satisfy -w <= x, y, z <= w. Each inequality is a sum
// or difference of matrix rows, which gives a plane in the space the matrix takes as input, with
// its normal pointing inwards.
void Frustum::fromMatrix(const Mat4& m) {
    Vec4 rows[4];
    // glm indexes by column first, so a row is gathered across the four columns.
    for (int i = 0; i < 4; ++i)
        rows[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    planes[0] = rows[3] + rows[0];
    planes[1] = rows[3] - rows[0];
    planes[2] = rows[3] + rows[1];
    planes[3] = rows[3] - rows[1];
    // Near and far, for OpenGL's clip depth of -w to w. The planes are left unnormalised, which is
    // enough for the sign test in visible().
    planes[4] = rows[3] + rows[2];
    planes[5] = rows[3] - rows[2];
}

// `extent` holds half sizes and must not be negative. The test is conservative: a box near a
// corner of the frustum can pass although it lies outside, but a box that is rejected is wholly
// behind one plane.
bool Frustum::visible(const Vec3& center, const Vec3& extent) const {
    for (const Vec4& p : planes) {
        Vec3 n(p);
        float d = glm::dot(n, center) + p.w;
        // The box's reach along the normal. For the plane x >= -10 and a centre at x = -12, d is
        // -2: a half size of 3 reaches back inside and passes, a half size of 1 does not.
        float r = glm::dot(glm::abs(n), extent);
        if (d + r < 0) return false;
    }
    return true;
}

Mat4 lookFrom(const Vec3& eye, const Vec3& forward) {
    // An up vector parallel to `forward` gives no sideways direction, so within about 8 degrees of
    // the vertical z takes over. The test expects `forward` to have unit length.
    Vec3 up = std::fabs(forward.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 world = glm::translate(Mat4(1.0f), eye) * glm::mat4_cast(math::lookRotation(forward, up));
    // The negated z mirrors the space and with it the winding of every triangle; without it front
    // and back faces would swap against the cameras' view.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

} // namespace gl

namespace {

// Returns a shader the caller must delete, or 0 after logging the driver's message, in which case
// nothing is left to free.
GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error("Shader " + name + " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

using namespace gl;

bool GLRenderer::Impl::build(Program& p, const std::string& name, const char* vs, const char* fs,
                             const std::string& defines) {
    // GLSL accepts a version line only ahead of other code, so the header leads. Both stages get
    // the same defines, which keeps their inputs and outputs in step.
    std::string head = SHADER_HEADER + defines;
    GLuint v = compile(GL_VERTEX_SHADER, head + vs, name);
    GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, name);
    // Both stages have been compiled by now, so a mistake in each is logged in one run.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        p.failed = true;
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Attached shaders are only marked for deletion here; they go away with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Log::error("Shader " + name + " does not link: " + log);
        glDeleteProgram(p.id);
        p.id = 0;
        p.failed = true;
        return false;
    }
    // A uniform the program lacks, or that its compiler removed, yields -1, and GL ignores a
    // glUniform call on -1. That lets one Program struct serve all the shaders.
    auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.model = u("uModel");
    p.normalMat = u("uNormalMat");
    p.viewProj = u("uViewProj");
    p.color = u("uColor");
    p.sunDir = u("uSunDir");
    p.sunColor = u("uSunColor");
    p.ambient = u("uAmbient");
    p.camPos = u("uCamPos");
    p.camForward = u("uCamForward");
    p.fogColor = u("uFogColor");
    p.fog = u("uFog");
    p.tex = u("uTex");
    p.shadowMap = u("uShadowMap");
    p.shadowMat = u("uShadowMat");
    p.gloss = u("uGloss");
    p.invViewProj = u("uInvViewProj");
    p.skyTop = u("uSkyTop");
    p.skyHorizon = u("uSkyHorizon");
    p.skyBelow = u("uSkyBelow");
    p.fogOn = u("uFogOn");
    p.right = u("uRight");
    p.up = u("uUp");
    p.matrix = u("uMatrix");
    p.scale = u("uScale");
    p.alpha = u("uAlpha");
    p.threshold = u("uThreshold");
    p.direction = u("uDirection");
    p.texel = u("uTexel");
    p.useTex = u("uUseTex");
    // Uniform values stay with the program, so the sampler units are set once: uTex reads unit 0
    // and uShadowMap unit 1, and textures must be bound to those units.
    glUseProgram(p.id);
    if (p.tex >= 0) glUniform1i(p.tex, 0);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
    glUseProgram(0);
    // The program binding has just changed behind the back of use(), which would otherwise skip a
    // bind it needs. As sceneProgram() can get here in the middle of a frame, fetch a variant
    // before calling use() and setting uniforms.
    current = nullptr;
    return true;
}

// Builds a variant on first request; `variant` is a sum of Variant flags below VARIANTS, so 6 is
// SHADOWS with TEXTURE and is logged as "scene/6". A failed build is remembered, so it is not
// compiled and logged again at each draw, and the result is then null.
GLRenderer::Impl::Program* GLRenderer::Impl::sceneProgram(int variant) {
    Program& p = scene[variant];
    if (!p.id && !p.failed) {
        std::string defines;
        if (variant & UNLIT) defines += "#define UNLIT\n";
        if (variant & SHADOWS) defines += "#define SHADOWS\n";
        if (variant & TEXTURE) defines += "#define TEXTURE\n";
        if (variant & SPECULAR) defines += "#define SPECULAR\n";
        if (variant & CLEARCOAT) defines += "#define CLEARCOAT\n";
        build(p, "scene/" + std::to_string(variant), glsl::SCENE_VS, glsl::SCENE_FS, defines);
    }
    return p.id ? &p : nullptr;
}

bool GLRenderer::Impl::buildPrograms() {
    bool ok = sceneProgram(0) && sceneProgram(UNLIT);
    // The build() call stands left of `&& ok` so that it runs even after an earlier failure and
    // every broken shader is logged.
    ok = build(depth, "depth", glsl::DEPTH_VS, glsl::DEPTH_FS) && ok;
    ok = build(sky, "sky", glsl::SKY_VS, glsl::SKY_FS) && ok;
    ok = build(particle, "particle", glsl::PARTICLE_VS, glsl::PARTICLE_FS) && ok;
    ok = build(sprite, "sprite", glsl::SPRITE_VS, glsl::SPRITE_FS) && ok;
    ok = build(copy, "copy", glsl::FULLSCREEN_VS, glsl::COPY_FS) && ok;
    ok = build(bright, "bright", glsl::FULLSCREEN_VS, glsl::BRIGHT_FS) && ok;
    ok = build(blur, "blur", glsl::FULLSCREEN_VS, glsl::BLUR_FS) && ok;
    return ok;
}

// Skips redundant binds by comparing addresses. This holds only while other code that calls
// glUseProgram also resets `current`.
void GLRenderer::Impl::use(Program& p) {
    if (current != &p) {
        glUseProgram(p.id);
        current = &p;
    }
}

void GLRenderer::Impl::bindTexture(const Texture* t, int unit) {
    if (!t) t = white.get();
    glActiveTexture(GL_TEXTURE0 + unit);
    Texture::GpuState& g = t->gpu;
    // A handle made in another context means nothing in this one, so it is forgotten and not
    // deleted. Revision -1 then leads to a fresh upload.
    if (g.context != context || !g.handle) {
        g.handle = 0;
        g.revision = -1;
        g.context = context;
        glGenTextures(1, &g.handle);
    }
    glBindTexture(GL_TEXTURE_2D, g.handle);
    // Filter and wrap modes are set together with the pixels further down, so a change to `smooth`
    // or `repeat` takes effect only with a new revision.
    if (g.revision == t->revision()) return;
    g.revision = t->revision();
    bool alpha = t->format() == Texture::Format::Alpha8;
    bool mips = !alpha && t->smooth;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (alpha) {
        // White with the coverage as alpha: WebGL2 has no texture swizzle,
        // so the expansion is done here for both GLs.
        std::vector<uint8_t>& rgba = alphaExpansion;
        // A coverage of 128 becomes the texel 255, 255, 255, 128.
        const auto& coverage = t->pixels();
        rgba.assign(coverage.size() * 4, 255);
        for (size_t i = 0; i < coverage.size(); ++i)
            rgba[i * 4 + 3] = coverage[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().data());
    }
    // Derived from level 0, so it has to follow each upload; otherwise the smaller levels would
    // keep the old picture.
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    GLint mag = t->smooth ? GL_LINEAR : GL_NEAREST;
    // One mip level at a time on a software rasteriser: the menus' art,
    // drawn at twice the canvas size, is shown at exactly level 1.
    GLint min = mips ? (software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : mag;
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // These settings belong to the texture object and last across binds. A texture without mip
    // levels must get a plain filter here, as GL's default minification filter expects them and
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Clearing the list matters: GL may hand a deleted name out again, and deleting it twice would
// then destroy an unrelated texture. The context must be current.
void GLRenderer::Impl::releaseTextures() {
    if (released.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(released.size()), released.data());
    released.clear();
}

// Returns a texture the caller owns and leaves it bound to the active unit. Its contents are
// undefined until something is drawn into it. Clamping keeps the blur's fetches beyond an edge
// from picking up the opposite side.
GLuint GLRenderer::Impl::colorTexture(int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Leaves the new framebuffer bound, so that further attachments can be added straight away. The
// texture stays a separate object; deleteFbo() frees the pair.
GLuint GLRenderer::Impl::framebuffer(GLuint colorTex) {
    GLuint f = 0;
    glGenFramebuffers(1, &f);
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
    return f;
}

// Zeroes the caller's names, so a repeated call does nothing and a zero can stand for "not
// created".
void GLRenderer::Impl::deleteFbo(GLuint& fbo, GLuint& tex) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    fbo = tex = 0;
}

// Records the layout in the bound vertex array, reading from the buffer bound to GL_ARRAY_BUFFER,
// so both must be bound first. The offsets follow SceneVertex: 12 bytes of position, 12 of normal,
// 4 of colour, then uv at 28. The locations match SCENE_VS.
void GLRenderer::Impl::sceneAttributes() {
    const GLsizei stride = sizeof(SceneVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    // Normalised, so the shader sees byte 255 as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
}

// `out` must have room for one vertex per position. The other arrays may be shorter or empty: the
// vertices they miss get an upward normal, white and a zero uv.
void GLRenderer::Impl::fillVertices(const Mesh& m, SceneVertex* out) {
    size_t n = m.positions.size();
    for (size_t i = 0; i < n; ++i) {
        SceneVertex& v = out[i];
        const Vec3& p = m.positions[i];
        Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1.0f);
        Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0.0f);
        v = SceneVertex{p.x,         p.y,         p.z,         nn.x,        nn.y, nn.z,
                        toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a), uv.x, uv.y};
    }
}

// Sorts the triangles of a large mesh into square cells of the ground
// plane by their centres and records each cell's bounds and index range.
void GLRenderer::Impl::splitIntoChunks(GpuMesh& g, const Mesh& m, size_t count) {
    // Needs this mesh's bounds already in `g` and its chunk list cleared, which upload() does
    // before the call.
    Vec3 size = g.bmax - g.bmin;
    // Cells grow with the mesh so that there are at most 16 along each axis. A mesh of 100 by 60
    // metres keeps 24 metre cells, 5 by 3 of them; one 800 metres long gets 50 metre cells.
    float cell = std::max({CHUNK_CELL, size.x / 16.0f, size.z / 16.0f});
    int nx = std::max(1, static_cast<int>(std::ceil(size.x / cell)));
    int nz = std::max(1, static_cast<int>(std::ceil(size.z / cell)));
    // One cell would gain nothing. The chunk list stays empty, which tells upload() to keep the
    // original indices and drawMesh() to draw the mesh whole.
    if (nx * nz < 2) return;
    size_t tris = count / 3;
    cellOf.resize(tris);
    cellStart.assign(static_cast<size_t>(nx * nz) + 1, 0);
    for (size_t t = 0; t < tris; ++t) {
        Vec3 c = (m.positions[m.indices[3 * t]] + m.positions[m.indices[3 * t + 1]] +
                  m.positions[m.indices[3 * t + 2]]) /
                 3.0f;
        // A centre on the far edge would land one past the last cell, hence the clamp. A triangle
        // goes to one cell even if it sticks out of the square.
        int ix = std::clamp(static_cast<int>((c.x - g.bmin.x) / cell), 0, nx - 1);
        int iz = std::clamp(static_cast<int>((c.z - g.bmin.z) / cell), 0, nz - 1);
        cellOf[t] = iz * nx + ix;
        // Counted one slot up, so that the running sum below turns counts into starts: counts 2,
        // 0, 3 become 0, 2, 2, 5, and cell k covers the range from entry k to entry k + 1.
        cellStart[cellOf[t] + 1]++;
    }
    for (size_t k = 1; k < cellStart.size(); ++k)
        cellStart[k] += cellStart[k - 1];
    chunkIndices.resize(count);
    // A copy to advance while placing triangles; cellStart is still needed for the ranges.
    cellFill.assign(cellStart.begin(), cellStart.end() - 1);
    for (size_t t = 0; t < tris; ++t) {
        // Slots count triangles, so times three gives the index position.
        uint32_t at = cellFill[cellOf[t]]++ * 3;
        for (int k = 0; k < 3; ++k)
            chunkIndices[at + k] = m.indices[3 * t + k];
    }
    for (size_t k = 0; k + 1 < cellStart.size(); ++k) {
        uint32_t first = cellStart[k], last = cellStart[k + 1];
        if (first == last) continue;
        // Bounds come from the real vertices and not from the cell's square, so triangles that
        // reach over the border are not culled too early.
        Vec3 lo = m.positions[chunkIndices[first * 3]], hi = lo;
        for (uint32_t i = first * 3; i < last * 3; ++i) {
            lo = glm::min(lo, m.positions[chunkIndices[i]]);
            hi = glm::max(hi, m.positions[chunkIndices[i]]);
        }
        // Cells are stored in index order and empty ones take up no indices, so consecutive chunks
        // touch. drawMesh() relies on that to join them.
        g.chunks.push_back({(lo + hi) * 0.5f, (hi - lo) * 0.5f, static_cast<GLsizei>(first * 3),
                            static_cast<GLsizei>((last - first) * 3)});
    }
}

bool GLRenderer::Impl::upload(GpuMesh& g, const Mesh& m) {
    // Noted before the checks, so a mesh that fails them is not examined again until its revision
    // changes.
    g.revision = m.revision;
    g.valid = false;
    size_t n = m.positions.size();
    // Drops an incomplete last triangle: 10 indices count as 9.
    size_t count = m.indices.size() / 3 * 3;
    if (n == 0 || count == 0) return false;
    // An index past the vertices would make the GPU read outside the buffer, and splitIntoChunks()
    // read outside the positions.
    for (size_t i = 0; i < count; ++i) {
        if (m.indices[i] >= n) {
            if (!g.warned)
                Log::error("Mesh with " + std::to_string(n) + " vertices has index " +
                           std::to_string(m.indices[i]) + "; not drawn");
            g.warned = true;
            return false;
        }
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        sceneAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    } else {
        // The vertex array brings its index buffer back with it, but the GL_ARRAY_BUFFER binding
        // is not part of its state and has to be made again.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    // Meshes that change often (trails, skid marks) get a streaming buffer.
    GLenum usage = ++g.uploads > 2 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    scratch.resize(n * sizeof(SceneVertex));
    fillVertices(m, reinterpret_cast<SceneVertex*>(scratch.data()));
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size()), scratch.data(), usage);
    const uint32_t* indices = m.indices.data();
    // Must precede the split, which lays its grid over these bounds.
    m.bounds(g.bmin, g.bmax);
    g.chunks.clear();
    if (count / 3 >= CHUNK_MIN_TRIANGLES) {
        splitIntoChunks(g, m, count);
        // chunkIndices is scratch shared by all meshes and holds this order only until the next
        // split, so it is uploaded right below.
        if (!g.chunks.empty()) indices = chunkIndices.data();
    }
    // The highest index is then at most 65534 and fits 16 bits, which halves the index buffer.
    if (n <= 65535) {
        scratch16.resize(count);
        for (size_t i = 0; i < count; ++i)
            scratch16[i] = static_cast<uint16_t>(indices[i]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 2), scratch16.data(), usage);
        g.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 4), indices, usage);
        g.indexType = GL_UNSIGNED_INT;
    }
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(count);
    g.valid = true;
    return true;
}

// `mesh` must not be null. The result is null for a mesh that cannot be drawn. Entries are held by
// unique_ptr, so the pointer survives growth of the map, but not collectGarbage() once the mesh
// has died.
GLRenderer::Impl::GpuMesh* GLRenderer::Impl::gpuMesh(const std::shared_ptr<Mesh>& mesh) {
    auto& slot = meshes[mesh.get()];
    if (!slot) slot = std::make_unique<GpuMesh>();
    GpuMesh& g = *slot;
    // Two pointers share an owner when neither orders before the other. This compares control
    // blocks, not addresses, and a newly made slot with its empty owner comes out as different
    // too.
    bool sameOwner = !g.owner.owner_before(mesh) && !mesh.owner_before(g.owner) && !g.owner.expired();
    if (!sameOwner) {
        // A new mesh at a reused address.
        g.owner = mesh;
        // Forces an upload even if the new mesh happens to carry the old one's revision number.
        // The GL buffers are kept and refilled.
        g.revision = INT_MIN;
        g.uploads = 0;
        g.warned = false;
    }
    if (g.revision != mesh->revision) upload(g, *mesh);
    return g.valid ? &g : nullptr;
}

// Zeroed names make a second call harmless and let upload() create the objects anew.
void GLRenderer::Impl::freeMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g.vao = g.vbo = g.ibo = 0;
}

// The cache holds meshes weakly, so it does not keep them alive; their GL objects stay until this
// runs. Do not call it between filling DrawItems and drawing them, as they point into the entries.
void GLRenderer::Impl::collectGarbage() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second->owner.expired()) {
            freeMesh(*it->second);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws an item's mesh (its far level of detail beyond lodDistance of the
// viewer), only its cells inside the frustum (and within its cull distance
// of the viewer) for a split mesh; neighbouring visible cells go in one call.
void GLRenderer::Impl::drawMesh(const DrawItem& d, const Frustum& fr, const Vec3& viewer) {
    // Measured to the item's box and not its centre, so a large mesh stays detailed while the
    // viewer is near any side of it.
    bool far = d.lod && d.limits.far(boxDistance(viewer, d.center, d.extent));
    const GpuMesh& g = far ? *d.lod : *d.mesh;
    size_t indexBytes = g.indexType == GL_UNSIGNED_SHORT ? 2 : 4;
    glBindVertexArray(g.vao);
    // No frustum or distance test is made here for a mesh without cells.
    if (g.chunks.empty()) {
        glDrawElements(GL_TRIANGLES, g.indexCount, g.indexType, nullptr);
        self.stats_.drawCalls++;
        self.stats_.triangles += g.indexCount / 3;
        return;
    }
    glm::mat3 m3(d.model);
    // With absolute values the matrix turns half sizes into those of the upright box around the
    // rotated one. Turned 45 degrees about y, a half size of 1 becomes 0.707 + 0.707 = 1.414 along
    // x and z.
    glm::mat3 a3(glm::abs(m3[0]), glm::abs(m3[1]), glm::abs(m3[2]));
    GLsizei runFirst = 0, runCount = 0;
    auto flush = [&] {
        if (runCount == 0) return;
        glDrawElements(GL_TRIANGLES, runCount, g.indexType,
                       reinterpret_cast<void*>(static_cast<size_t>(runFirst) * indexBytes));
        self.stats_.drawCalls++;
        self.stats_.triangles += runCount / 3;
        runCount = 0;
    };
    for (const GpuMesh::Chunk& c : g.chunks) {
        Vec3 center = Vec3(d.model * Vec4(c.center, 1.0f));
        Vec3 extent = a3 * c.extent;
        if (!fr.visible(center, extent) || d.limits.culled(boxDistance(viewer, center, extent))) {
            // The hidden cell's indices lie between its neighbours', so the run has to end here.
            flush();
            continue;
        }
        // Cells at 0 and 300 with 300 indices each become one call of 600.
        if (runCount > 0 && runFirst + runCount == c.first) {
            runCount += c.count;
        } else {
            flush();
            runFirst = c.first;
            runCount = c.count;
        }
    }
    // Draws the run still open when the last cell was visible.
    flush();
}

// A software rasteriser only starts on a frame's triangles when they are
// flushed, and by default that is at the swap: the main thread bins the
// whole frame while the raster threads wait, then waits while they draw
// it. Handing them the scene in slices lets both work at once (about a
// third more frames per second on two cores).
void GLRenderer::Impl::handOverToRasteriser(int triangles) {
    if (!software) return;
    trianglesSinceFlush += triangles;
    // Counts add up across calls: three meshes of 900 triangles reach 2700 and flush at the third.
    // The excess is dropped, not carried over.
    if (trianglesSinceFlush < FLUSH_TRIANGLES) return;
    // Starts the work without waiting for it, which glFinish would do.
    glFlush();
    trianglesSinceFlush = 0;
}

void GLRenderer::Impl::buildStreams() {
    // The core profile refuses to draw without a vertex array, even when the shader reads no
    // attributes, as in fullscreen().
    glGenVertexArrays(1, &emptyVao);
    std::vector<uint16_t> idx(static_cast<size_t>(MAX_QUADS_PER_DRAW) * 6);
    for (int q = 0; q < MAX_QUADS_PER_DRAW; ++q) {
        // Four corners make two triangles, so quad 1 gets 4, 5, 6 and 4, 6, 7. Streams must store
        // corners in order around the quad.
        uint16_t b = static_cast<uint16_t>(q * 4);
        const uint16_t pattern[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                     b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::memcpy(&idx[static_cast<size_t>(q) * 6], pattern, sizeof pattern);
    }
    glGenBuffers(1, &quadIbo);

    glGenVertexArrays(1, &canvasVao);
    glGenBuffers(1, &canvasVbo);
    glBindVertexArray(canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
    const GLsizei cs = sizeof(Canvas2D::Vertex);
    glEnableVertexAttribArray(0);
    // The shader's position is a vec4; GL fills the two missing components with z = 0 and w = 1.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, cs, reinterpret_cast<void*>(16));
    // Bound while canvasVao is bound, which records it there. The data uploaded next also serves
    // the text and particle arrays, which only bind the same buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(),
                 GL_STATIC_DRAW);

    glGenVertexArrays(1, &textVao);
    glGenBuffers(1, &textVbo);
    glBindVertexArray(textVao);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    const GLsizei ts = sizeof(TextVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ts, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ts, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, ts, reinterpret_cast<void*>(20));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);

    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleCornerVbo);
    glGenBuffers(1, &particleVbo);
    glBindVertexArray(particleVao);
    // In order around the quad, as the shared index pattern requires.
    const float corners[8] = {-1, 1, 1, 1, 1, -1, -1, -1};
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Only the corner is set here. Locations 1 and 2 of PARTICLE_VS advance per particle and must
    // be pointed into particleVbo before drawing.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, reinterpret_cast<void*>(0));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);

    buildSkyDome();

    glGenVertexArrays(1, &trailVao);
    glGenBuffers(1, &trailVbo);
    glGenBuffers(1, &trailIbo);
    glBindVertexArray(trailVao);
    glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
    sceneAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, trailIbo);
    glBindVertexArray(0);
}

// Expects canvasVao and canvasVbo to be bound, since each pointer captures the current
// GL_ARRAY_BUFFER. The arrays stay enabled from buildStreams(), and the offsets must agree with
// it.
void GLRenderer::Impl::pointCanvasAttributes(int firstVertex) {
    const GLsizei cs = sizeof(Canvas2D::Vertex);
    const auto at = [&](std::size_t field) {
        return reinterpret_cast<void*>(static_cast<std::size_t>(firstVertex) * cs + field);
    };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, cs, at(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, cs, at(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, cs, at(16));
}

// Needs textVao and textVbo bound. Starting at vertex 100, the fields lie at bytes 2400, 2412 and
// 2420, as a TextVertex is 24 bytes.
void GLRenderer::Impl::pointTextAttributes(int firstVertex) {
    const GLsizei ts = sizeof(TextVertex);
    const auto at = [&](std::size_t field) {
        return reinterpret_cast<void*>(static_cast<std::size_t>(firstVertex) * ts + field);
    };
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ts, at(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ts, at(12));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, ts, at(20));
}

// WebGL2 has no base vertex for indexed draws: the stream's attributes are
// pointed at each run's first vertex instead, which both GLs take.
void GLRenderer::Impl::drawQuads(int firstVertex, int vertexCount, void (Impl::*pointAttributes)(int)) {
    // A step is 65536 vertices, so 70000 vertices split into 16384 quads and 1116 quads.
    // vertexCount should be a multiple of four; a remainder is not drawn.
    for (int done = 0; done < vertexCount; done += MAX_QUADS_PER_DRAW * 4) {
        int quads = std::min(MAX_QUADS_PER_DRAW, (vertexCount - done) / 4);
        (this->*pointAttributes)(firstVertex + done);
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
        self.stats_.drawCalls++;
        self.stats_.triangles += quads * 2;
    }
}

// The caller sets the target, the viewport, the blend and depth state and a program built on
// FULLSCREEN_VS. The three corners (-1,-1), (3,-1) and (-1,3) cover the whole view without a
// diagonal seam.
void GLRenderer::Impl::fullscreen() {
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    self.stats_.drawCalls++;
}

void GLRenderer::Impl::checkErrors(const char* where) {
    // Reading the error also clears it. It may stem from any GL call since the previous read, so
    // `where` names the latest point by which it had happened, not the culprit.
    GLenum e = glGetError();
    // Logged once per renderer, as an error in the frame loop would otherwise fill the log.
    if (e != GL_NO_ERROR && !loggedGlError) {
        loggedGlError = true;
        char buf[64];
        std::snprintf(buf, sizeof buf, "0x%04X", e);
        Log::error(std::string("OpenGL error ") + buf + " after " + where);
    }
}

} // namespace nc
