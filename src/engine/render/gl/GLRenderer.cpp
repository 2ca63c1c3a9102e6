#include "engine/render/gl/GLRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GLShaders.h"
#include "engine/render/text/Font.h"
#include "engine/render/text/Utf8.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace nc {

namespace {

// Textures destroyed while a context lives queue their handles here; the
// renderer deletes them at the start of the next frame.
std::vector<GLuint>* g_released = nullptr;
unsigned g_liveContext = 0;
unsigned g_contextCounter = 0;

void releaseTexture(const Texture::GpuState& s) {
    if (g_released && s.context == g_liveContext && s.handle) g_released->push_back(s.handle);
}

// Interleaved scene vertex: position, normal, colour (RGBA8), uv.
struct SceneVertex {
    float px, py, pz;
    float nx, ny, nz;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(SceneVertex) == 36);

// Billboarded text vertex.
struct TextVertex {
    float x, y, z;
    float u, v;
    uint32_t color;
};
static_assert(sizeof(TextVertex) == 24);

constexpr int MAX_QUADS_PER_DRAW = 16384;   // uint16 indices
constexpr size_t CHUNK_MIN_TRIANGLES = 256; // meshes this big are culled in cells
constexpr float CHUNK_CELL = 24.0f;         // metres
constexpr int FLUSH_TRIANGLES = 2000;       // per slice handed to a software rasteriser
constexpr int PARTICLE_FLOATS = 8;          // position, size, rgba

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
Vec3 rgb(const Color& c) {
    return Vec3(c.r, c.g, c.b);
}

struct Frustum {
    Vec4 planes[6];
    void fromMatrix(const Mat4& m) {
        Vec4 rows[4];
        for (int i = 0; i < 4; ++i)
            rows[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
        planes[0] = rows[3] + rows[0];
        planes[1] = rows[3] - rows[0];
        planes[2] = rows[3] + rows[1];
        planes[3] = rows[3] - rows[1];
        planes[4] = rows[3] + rows[2];
        planes[5] = rows[3] - rows[2];
    }
    bool visible(const Vec3& center, const Vec3& extent) const {
        for (const Vec4& p : planes) {
            Vec3 n(p);
            float d = glm::dot(n, center) + p.w;
            float r = glm::dot(glm::abs(n), extent);
            if (d + r < 0) return false;
        }
        return true;
    }
};

// Same convention as Camera::viewMatrix, so triangle winding agrees.
Mat4 lookFrom(const Vec3& eye, const Vec3& forward) {
    Vec3 up = std::fabs(forward.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 world = glm::translate(Mat4(1.0f), eye) * glm::mat4_cast(math::lookRotation(forward, up));
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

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

struct GLRenderer::Impl {
    struct Program {
        GLuint id = 0;
        GLint model = -1, normalMat = -1, viewProj = -1, color = -1, sunDir = -1, sunColor = -1, ambient = -1,
              camPos = -1, camForward = -1, fogColor = -1, fog = -1, tex = -1, shadowMap = -1, shadowMat = -1,
              gloss = -1, invViewProj = -1, skyTop = -1, skyHorizon = -1, skyBelow = -1, fogOn = -1,
              right = -1, up = -1, matrix = -1, scale = -1, alpha = -1, threshold = -1, direction = -1,
              texel = -1, useTex = -1;
        int stamp = -1;
        bool failed = false;
    };

    struct GpuMesh {
        std::weak_ptr<Mesh> owner;
        GLuint vao = 0, vbo = 0, ibo = 0;
        int revision = INT_MIN;
        int uploads = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_INT;
        Vec3 bmin{0.0f}, bmax{0.0f};
        bool valid = false;
        bool warned = false;
        // Big merged meshes (a city block) are split into cells culled one by one.
        struct Chunk {
            Vec3 center, extent;  // in the mesh's space
            GLsizei first, count; // in indices
        };
        std::vector<Chunk> chunks;
    };

    struct DrawItem {
        GpuMesh* mesh;
        const Material* material;
        Mat4 model;
        glm::mat3 normalMat;
        Vec3 center;
        Vec3 extent;
        bool castShadows;
        int variant;
        float distance;
        float cullDistance; // 0: no limit
    };

    struct TextBatch {
        const Texture* texture;
        int firstVertex;
        int vertexCount;
        bool onTop;
    };

    enum Variant { UNLIT = 1, SHADOWS = 2, TEXTURE = 4, SPECULAR = 8 };

    GLRenderer& self;
    unsigned context = 0;
    int width = 0, height = 0;

    Program scene[16];
    Program depth, sky, particle, sprite, copy, bright, blur;
    GLuint emptyVao = 0;

    // Targets.
    int targetW = 0, targetH = 0, samples = 0, qualityRevision = -1;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint frameFbo = 0, frameTex = 0, frameDepth = 0;
    GLuint glowFbo[2] = {0, 0}, glowTex[2] = {0, 0};
    int glowW = 0, glowH = 0;
    GLuint historyFbo = 0, historyTex = 0;
    bool historyValid = false;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    int maxSamples = 0;
    std::vector<GLint> sampleCounts; // multisample counts the driver offers, ascending
    bool software = false;           // a CPU rasteriser (llvmpipe and kin)
    int trianglesSinceFlush = 0;
    int loggedSamples = -1;

    // Streams.
    GLuint quadIbo = 0;
    GLuint canvasVao = 0, canvasVbo = 0;
    GLuint textVao = 0, textVbo = 0;
    GLuint particleVao = 0, particleCornerVbo = 0, particleVbo = 0;
    GLuint trailVao = 0, trailVbo = 0, trailIbo = 0;
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
    GLsizei skyIndexCount = 0;

    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes;
    std::vector<GLuint> released;
    std::vector<uint8_t> scratch;
    std::vector<uint16_t> scratch16;
    std::vector<uint32_t> chunkIndices, cellStart, cellFill;
    std::vector<int> cellOf;
    std::vector<DrawItem> items;
    std::vector<const DrawItem*> opaque, transparent;
    std::vector<Camera*> cameras;
    std::vector<float> particleData;
    std::vector<std::pair<const ParticleSystem*, int>> particleRuns;
    std::vector<TextVertex> textData;
    std::vector<TextBatch> textBatches;
    std::vector<SceneVertex> trailData;
    std::vector<uint32_t> trailIndices;
    std::shared_ptr<Texture> white;

    // This frame's world look.
    QualitySettings::Level level;
    bool hasSun = false;
    Vec3 sunDir{0, -1, 0}, sunColor{0.0f};
    struct Look {
        Color ambient, fogColor, skyTop, skyHorizon, groundColor;
        bool fog = false;
        float fogStart = 0, fogEnd = 1;
    } look;
    bool shadowsOn = false;
    Mat4 shadowMat{1.0f};
    // Per camera.
    Mat4 viewProj{1.0f};
    Vec3 camPos{0.0f};
    Vec3 camForward{0, 0, 1};
    Vec3 fogParams{0.0f};
    Frustum frustum;
    int stamp = 0;
    Program* current = nullptr;
    bool frameValid = false;
    bool drewThisFrame = false;
    long frame = 0;
    bool loggedGlError = false;

    explicit Impl(GLRenderer& r) : self(r) {}

    // ---- programs -------------------------------------------------------

    bool build(Program& p, const std::string& name, const char* vs, const char* fs,
               const std::string& defines = "") {
        std::string head = "#version 330 core\n" + defines;
        GLuint v = compile(GL_VERTEX_SHADER, head + vs, name);
        GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, name);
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
        glUseProgram(p.id);
        if (p.tex >= 0) glUniform1i(p.tex, 0);
        if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
        glUseProgram(0);
        current = nullptr;
        return true;
    }

    Program* sceneProgram(int variant) {
        Program& p = scene[variant];
        if (!p.id && !p.failed) {
            std::string defines;
            if (variant & UNLIT) defines += "#define UNLIT\n";
            if (variant & SHADOWS) defines += "#define SHADOWS\n";
            if (variant & TEXTURE) defines += "#define TEXTURE\n";
            if (variant & SPECULAR) defines += "#define SPECULAR\n";
            build(p, "scene/" + std::to_string(variant), glsl::SCENE_VS, glsl::SCENE_FS, defines);
        }
        return p.id ? &p : nullptr;
    }

    bool buildPrograms() {
        bool ok = sceneProgram(0) && sceneProgram(UNLIT);
        ok = build(depth, "depth", glsl::DEPTH_VS, glsl::DEPTH_FS) && ok;
        ok = build(sky, "sky", glsl::SKY_VS, glsl::SKY_FS) && ok;
        ok = build(particle, "particle", glsl::PARTICLE_VS, glsl::PARTICLE_FS) && ok;
        ok = build(sprite, "sprite", glsl::SPRITE_VS, glsl::SPRITE_FS) && ok;
        ok = build(copy, "copy", glsl::FULLSCREEN_VS, glsl::COPY_FS) && ok;
        ok = build(bright, "bright", glsl::FULLSCREEN_VS, glsl::BRIGHT_FS) && ok;
        ok = build(blur, "blur", glsl::FULLSCREEN_VS, glsl::BLUR_FS) && ok;
        return ok;
    }

    void use(Program& p) {
        if (current != &p) {
            glUseProgram(p.id);
            current = &p;
        }
    }

    // Loads the camera's and the world's uniforms once per camera pass.
    void useScene(Program& p) {
        use(p);
        if (p.stamp == stamp) return;
        p.stamp = stamp;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p.sunDir, 1, glm::value_ptr(sunDir));
        glUniform3fv(p.sunColor, 1, glm::value_ptr(sunColor));
        Vec3 amb = rgb(look.ambient);
        glUniform3fv(p.ambient, 1, glm::value_ptr(amb));
        glUniform3fv(p.camPos, 1, glm::value_ptr(camPos));
        glUniform3fv(p.camForward, 1, glm::value_ptr(camForward));
        Vec3 fc = rgb(look.fogColor);
        glUniform3fv(p.fogColor, 1, glm::value_ptr(fc));
        glUniform3fv(p.fog, 1, glm::value_ptr(fogParams));
        if (p.shadowMat >= 0) glUniformMatrix4fv(p.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
    }

    // ---- resources ------------------------------------------------------

    void bindTexture(const Texture* t, int unit) {
        if (!t) t = white.get();
        glActiveTexture(GL_TEXTURE0 + unit);
        Texture::GpuState& g = t->gpu;
        if (g.context != context || !g.handle) {
            g.handle = 0;
            g.revision = -1;
            g.context = context;
            glGenTextures(1, &g.handle);
        }
        glBindTexture(GL_TEXTURE_2D, g.handle);
        if (g.revision == t->revision()) return;
        g.revision = t->revision();
        bool alpha = t->format() == Texture::Format::Alpha8;
        bool mips = !alpha && t->smooth;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0,
                     alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
        if (alpha) {
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        GLint mag = t->smooth ? GL_LINEAR : GL_NEAREST;
        // One mip level at a time on a software rasteriser: the menus' art,
        // drawn at twice the canvas size, is shown at exactly level 1.
        GLint min = mips ? (software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : mag;
        GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    static void sceneAttributes() {
        const GLsizei stride = sizeof(SceneVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
    }

    static void fillVertices(const Mesh& m, SceneVertex* out) {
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
    void splitIntoChunks(GpuMesh& g, const Mesh& m, size_t count) {
        Vec3 size = g.bmax - g.bmin;
        float cell = std::max({CHUNK_CELL, size.x / 16.0f, size.z / 16.0f});
        int nx = std::max(1, static_cast<int>(std::ceil(size.x / cell)));
        int nz = std::max(1, static_cast<int>(std::ceil(size.z / cell)));
        if (nx * nz < 2) return;
        size_t tris = count / 3;
        cellOf.resize(tris);
        cellStart.assign(static_cast<size_t>(nx * nz) + 1, 0);
        for (size_t t = 0; t < tris; ++t) {
            Vec3 c = (m.positions[m.indices[3 * t]] + m.positions[m.indices[3 * t + 1]] +
                      m.positions[m.indices[3 * t + 2]]) /
                     3.0f;
            int ix = std::clamp(static_cast<int>((c.x - g.bmin.x) / cell), 0, nx - 1);
            int iz = std::clamp(static_cast<int>((c.z - g.bmin.z) / cell), 0, nz - 1);
            cellOf[t] = iz * nx + ix;
            cellStart[cellOf[t] + 1]++;
        }
        for (size_t k = 1; k < cellStart.size(); ++k)
            cellStart[k] += cellStart[k - 1];
        chunkIndices.resize(count);
        cellFill.assign(cellStart.begin(), cellStart.end() - 1);
        for (size_t t = 0; t < tris; ++t) {
            uint32_t at = cellFill[cellOf[t]]++ * 3;
            for (int k = 0; k < 3; ++k)
                chunkIndices[at + k] = m.indices[3 * t + k];
        }
        for (size_t k = 0; k + 1 < cellStart.size(); ++k) {
            uint32_t first = cellStart[k], last = cellStart[k + 1];
            if (first == last) continue;
            Vec3 lo = m.positions[chunkIndices[first * 3]], hi = lo;
            for (uint32_t i = first * 3; i < last * 3; ++i) {
                lo = glm::min(lo, m.positions[chunkIndices[i]]);
                hi = glm::max(hi, m.positions[chunkIndices[i]]);
            }
            g.chunks.push_back({(lo + hi) * 0.5f, (hi - lo) * 0.5f, static_cast<GLsizei>(first * 3),
                                static_cast<GLsizei>((last - first) * 3)});
        }
    }

    bool upload(GpuMesh& g, const Mesh& m) {
        g.revision = m.revision;
        g.valid = false;
        size_t n = m.positions.size();
        size_t count = m.indices.size() / 3 * 3;
        if (n == 0 || count == 0) return false;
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
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        // Meshes that change often (trails, skid marks) get a streaming buffer.
        GLenum usage = ++g.uploads > 2 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        scratch.resize(n * sizeof(SceneVertex));
        fillVertices(m, reinterpret_cast<SceneVertex*>(scratch.data()));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size()), scratch.data(), usage);
        const uint32_t* indices = m.indices.data();
        m.bounds(g.bmin, g.bmax);
        g.chunks.clear();
        if (count / 3 >= CHUNK_MIN_TRIANGLES) {
            splitIntoChunks(g, m, count);
            if (!g.chunks.empty()) indices = chunkIndices.data();
        }
        if (n <= 65535) {
            scratch16.resize(count);
            for (size_t i = 0; i < count; ++i)
                scratch16[i] = static_cast<uint16_t>(indices[i]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 2), scratch16.data(),
                         usage);
            g.indexType = GL_UNSIGNED_SHORT;
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 4), indices, usage);
            g.indexType = GL_UNSIGNED_INT;
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(count);
        g.valid = true;
        return true;
    }

    GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh) {
        auto& slot = meshes[mesh.get()];
        if (!slot) slot = std::make_unique<GpuMesh>();
        GpuMesh& g = *slot;
        bool sameOwner = !g.owner.owner_before(mesh) && !mesh.owner_before(g.owner) && !g.owner.expired();
        if (!sameOwner) {
            // A new mesh at a reused address.
            g.owner = mesh;
            g.revision = INT_MIN;
            g.uploads = 0;
            g.warned = false;
        }
        if (g.revision != mesh->revision) upload(g, *mesh);
        return g.valid ? &g : nullptr;
    }

    void freeMesh(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
        g.vao = g.vbo = g.ibo = 0;
    }

    void collectGarbage() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second->owner.expired()) {
                freeMesh(*it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    void releaseTextures() {
        if (released.empty()) return;
        glDeleteTextures(static_cast<GLsizei>(released.size()), released.data());
        released.clear();
    }

    // ---- targets --------------------------------------------------------

    static GLuint colorTexture(int w, int h) {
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

    static GLuint framebuffer(GLuint colorTex) {
        GLuint f = 0;
        glGenFramebuffers(1, &f);
        glBindFramebuffer(GL_FRAMEBUFFER, f);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
        return f;
    }

    static void deleteFbo(GLuint& fbo, GLuint& tex) {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (tex) glDeleteTextures(1, &tex);
        fbo = tex = 0;
    }

    void destroyTargets() {
        if (msFbo) glDeleteFramebuffers(1, &msFbo);
        if (msColor) glDeleteRenderbuffers(1, &msColor);
        if (msDepth) glDeleteRenderbuffers(1, &msDepth);
        msFbo = msColor = msDepth = 0;
        deleteFbo(frameFbo, frameTex);
        if (frameDepth) glDeleteRenderbuffers(1, &frameDepth);
        frameDepth = 0;
        for (int i = 0; i < 2; ++i)
            deleteFbo(glowFbo[i], glowTex[i]);
        deleteFbo(historyFbo, historyTex);
        historyValid = false;
        frameValid = false;
        targetW = targetH = 0;
    }

    // The sample count to use for a requested one: the smallest the driver
    // offers that is at least as many. A software rasteriser pays for every
    // sample, so it never gets more than asked for (no anti-aliasing then).
    int samplesFor(int requested) {
        if (requested <= 1) return 0;
        int chosen = 0;
        for (GLint c : sampleCounts)
            if (c >= requested) {
                chosen = c;
                break;
            }
        if (chosen == 0 && !sampleCounts.empty()) chosen = sampleCounts.back();
        if (software && chosen > requested) {
            if (loggedSamples != requested)
                Log::info("Anti-aliasing with " + std::to_string(requested) +
                          " samples is off: the software " + "renderer only offers " +
                          std::to_string(chosen) + ", which would cost too much");
            loggedSamples = requested;
            return 0;
        }
        return chosen;
    }

    void ensureTargets() {
        int wanted = samplesFor(QualitySettings::antiAliasing());
        if (targetW == width && targetH == height && samples == wanted &&
            qualityRevision == QualitySettings::revision())
            return;
        destroyTargets();
        targetW = width;
        targetH = height;
        samples = wanted;
        qualityRevision = QualitySettings::revision();

        frameTex = colorTexture(width, height);
        frameFbo = framebuffer(frameTex);
        glGenRenderbuffers(1, &frameDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::error("The frame target is incomplete");

        if (samples > 1) {
            glGenFramebuffers(1, &msFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
            glGenRenderbuffers(1, &msColor);
            glBindRenderbuffer(GL_RENDERBUFFER, msColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
            glGenRenderbuffers(1, &msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::warning("Anti-aliasing with " + std::to_string(samples) + " samples is not available");
                glDeleteFramebuffers(1, &msFbo);
                glDeleteRenderbuffers(1, &msColor);
                glDeleteRenderbuffers(1, &msDepth);
                msFbo = msColor = msDepth = 0;
                samples = 0;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void ensureGlow() {
        int w = std::max(1, width / 2), h = std::max(1, height / 2);
        if (glowFbo[0] && glowW == w && glowH == h) return;
        for (int i = 0; i < 2; ++i) {
            deleteFbo(glowFbo[i], glowTex[i]);
            glowTex[i] = colorTexture(w, h);
            glowFbo[i] = framebuffer(glowTex[i]);
        }
        glowW = w;
        glowH = h;
    }

    void ensureHistory() {
        if (historyFbo) return;
        historyTex = colorTexture(width, height);
        historyFbo = framebuffer(historyTex);
        historyValid = false;
    }

    void ensureShadowMap(int size) {
        if (shadowFbo && shadowSize == size) return;
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowSize = size;
    }

    GLuint sceneTarget() const { return msFbo ? msFbo : frameFbo; }

    // ---- streams --------------------------------------------------------

    void buildStreams() {
        glGenVertexArrays(1, &emptyVao);
        std::vector<uint16_t> idx(static_cast<size_t>(MAX_QUADS_PER_DRAW) * 6);
        for (int q = 0; q < MAX_QUADS_PER_DRAW; ++q) {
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
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, cs, reinterpret_cast<void*>(16));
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
        const float corners[8] = {-1, 1, 1, 1, 1, -1, -1, -1};
        glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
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

    // Rings of unit directions, denser near the horizon where the colours
    // change fast. Below -4° the sky is one colour, which the camera's clear
    // gives for free: a software rasteriser pays for every pixel the dome covers.
    void buildSkyDome() {
        static const float ELEVATIONS[] = {-4, -1.5f, 0, 1.5f, 3, 6, 10, 16, 24, 34, 46, 60, 75, 90};
        const int rings = static_cast<int>(sizeof ELEVATIONS / sizeof ELEVATIONS[0]);
        const int segments = 32;
        std::vector<float> verts;
        std::vector<uint16_t> idx;
        for (int r = 0; r < rings; ++r) {
            float e = ELEVATIONS[r] * math::DEG2RAD;
            for (int k = 0; k <= segments; ++k) {
                float a = 2.0f * math::PI * static_cast<float>(k) / segments;
                verts.insert(verts.end(),
                             {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)});
            }
        }
        for (int r = 0; r + 1 < rings; ++r)
            for (int k = 0; k < segments; ++k) {
                uint16_t a = static_cast<uint16_t>(r * (segments + 1) + k),
                         b = static_cast<uint16_t>(a + segments + 1);
                idx.insert(idx.end(), {a, b, static_cast<uint16_t>(b + 1), a, static_cast<uint16_t>(b + 1),
                                       static_cast<uint16_t>(a + 1)});
            }
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &skyVbo);
        glGenBuffers(1, &skyIbo);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(),
                     GL_STATIC_DRAW);
        skyIndexCount = static_cast<GLsizei>(idx.size());
    }

    void drawQuads(int firstVertex, int vertexCount) {
        for (int done = 0; done < vertexCount; done += MAX_QUADS_PER_DRAW * 4) {
            int quads = std::min(MAX_QUADS_PER_DRAW, (vertexCount - done) / 4);
            glDrawElementsBaseVertex(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr, firstVertex + done);
            self.stats_.drawCalls++;
            self.stats_.triangles += quads * 2;
        }
    }

    // ---- frame ----------------------------------------------------------

    // Enabled, on an active object of the active or the persistent scene.
    static bool inLiveScene(const Component* c) {
        if (!c->isActiveAndEnabled()) return false;
        const Scene* s = c->gameObject()->scene();
        SceneManager& sm = Engine::instance().scenes();
        return s == sm.activeScene() || s == &sm.persistentScene();
    }

    void collectWorld() {
        level = QualitySettings::level(QualitySettings::qualityLevel());
        // The first active settings of the active scene, then the persistent one.
        const RenderSettings* found = nullptr;
        const Light* sun = nullptr;
        SceneManager& sm = Engine::instance().scenes();
        for (const Scene* s : {static_cast<const Scene*>(sm.activeScene()),
                               static_cast<const Scene*>(&sm.persistentScene())}) {
            for (size_t i = 0; i < LiveList<RenderSettings>::count(); ++i) {
                RenderSettings* r = LiveList<RenderSettings>::at(i);
                if (r->isActiveAndEnabled() && r->gameObject()->scene() == s &&
                    (!found || (found->gameObject()->scene() == s && r->serial() < found->serial())))
                    found = r;
            }
            if (found) break;
        }
        for (const Scene* s : {static_cast<const Scene*>(sm.activeScene()),
                               static_cast<const Scene*>(&sm.persistentScene())}) {
            for (size_t i = 0; i < LiveList<Light>::count(); ++i) {
                Light* l = LiveList<Light>::at(i);
                if (l->isActiveAndEnabled() && l->gameObject()->scene() == s &&
                    (!sun || (sun->gameObject()->scene() == s && l->serial() < sun->serial())))
                    sun = l;
            }
            if (sun) break;
        }
        RenderSettings defaults;
        const RenderSettings& rs = found ? *found : defaults;
        look.ambient = rs.ambient;
        look.fog = rs.fog;
        look.fogColor = rs.fogColor;
        look.fogStart = rs.fogStart;
        look.fogEnd = rs.fogEnd;
        look.skyTop = rs.skyTop;
        look.skyHorizon = rs.skyHorizon;
        look.groundColor = rs.groundColor;
        hasSun = sun != nullptr;
        if (sun) {
            sunDir = math::normalizeSafe(sun->transform().forward());
            if (glm::length(sunDir) < 0.5f) sunDir = Vec3(0, -1, 0);
            sunColor = rgb(sun->color) * sun->intensity;
        } else {
            sunDir = Vec3(0, -1, 0);
            sunColor = Vec3(0.0f);
        }

        items.clear();
        for (size_t i = 0; i < LiveList<MeshRenderer>::count(); ++i) {
            MeshRenderer* r = LiveList<MeshRenderer>::at(i);
            if (!r->mesh || !r->material || !r->isActiveAndEnabled() || !inLiveScene(r)) continue;
            GpuMesh* g = gpuMesh(r->mesh);
            if (!g) continue;
            DrawItem d;
            d.mesh = g;
            d.material = r->material.get();
            d.model = r->transform().localToWorldMatrix();
            d.normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
            Vec3 c = (g->bmin + g->bmax) * 0.5f, e = (g->bmax - g->bmin) * 0.5f;
            glm::mat3 m3(d.model);
            d.center = Vec3(d.model * Vec4(c, 1.0f));
            d.extent = Vec3(glm::dot(glm::abs(glm::row(m3, 0)), e), glm::dot(glm::abs(glm::row(m3, 1)), e),
                            glm::dot(glm::abs(glm::row(m3, 2)), e));
            d.castShadows = r->castShadows && !d.material->transparent;
            int v = d.material->unlit ? UNLIT : 0;
            if (d.material->texture) v |= TEXTURE;
            if (!d.material->unlit && level.reflections && d.material->glossiness > 0) v |= SPECULAR;
            d.variant = v;
            d.distance = 0;
            d.cullDistance = r->cullDistance > 0 ? r->cullDistance * level.detailDistanceScale : 0.0f;
            items.push_back(d);
        }

        cameras.clear();
        for (size_t i = 0; i < LiveList<Camera>::count(); ++i) {
            Camera* c = LiveList<Camera>::at(i);
            if (c->isActiveAndEnabled() && inLiveScene(c)) cameras.push_back(c);
        }
        // Main camera first, then by depth, then in creation order.
        std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
            if (a->isMain != b->isMain) return a->isMain;
            if (a->depth != b->depth) return a->depth < b->depth;
            return a->serial() < b->serial();
        });
    }

    // The camera's far clip, the level's draw distance and, with fog, a
    // little past where the fog is complete: nothing further can be seen.
    float farFor(const Camera& cam) const {
        float far = std::min(cam.farClip, level.drawDistance);
        if (look.fog && look.fogEnd > 0) far = std::min(far, look.fogEnd * 1.02f);
        return std::max(far, cam.nearClip + 0.1f);
    }

    void drawShadowMap(const Camera& cam) {
        shadowsOn = false;
        if (!level.shadows || !hasSun || depth.failed) return;
        // Bigger and sharper on the most expensive levels.
        bool best = level.reflections;
        int size = best ? 2048 : 1024;
        float radius = best ? 90.0f : 60.0f;
        ensureShadowMap(size);
        Vec3 fwd = cam.transform().forward();
        Vec3 focus = cam.transform().position() + Vec3(fwd.x, 0, fwd.z) * (radius * 0.6f);
        const float depthRange = 400.0f;
        Mat4 lightView = lookFrom(Vec3(0.0f), sunDir);
        // Snap the centre to whole texels so shadows do not crawl as the camera moves.
        Vec3 lc = Vec3(lightView * Vec4(focus, 1.0f));
        float texel = 2.0f * radius / static_cast<float>(size);
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        Mat4 proj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                               -lc.z - depthRange * 0.5f, -lc.z + depthRange * 0.5f);
        Mat4 lightVP = proj * lightView;
        Frustum fr;
        fr.fromMatrix(lightVP);

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, size, size);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        // Casters' far sides into the map: no acne on lit faces.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        use(depth);
        glUniformMatrix4fv(depth.viewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
        for (const DrawItem& d : items) {
            if (!d.castShadows || !fr.visible(d.center, d.extent)) continue;
            glUniformMatrix4fv(depth.model, 1, GL_FALSE, glm::value_ptr(d.model));
            drawMesh(d, fr, cam.transform().position());
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glCullFace(GL_BACK);
        const Mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
        shadowMat = bias * lightVP;
        shadowsOn = true;
    }

    // How far the box is from the viewer (0 inside it).
    static float boxDistance(const Vec3& viewer, const Vec3& center, const Vec3& extent) {
        return glm::length(glm::max(glm::abs(viewer - center) - extent, Vec3(0.0f)));
    }

    // Draws an item's mesh, only its cells inside the frustum (and within its
    // cull distance of the viewer) for a split mesh; neighbouring visible
    // cells go in one call.
    void drawMesh(const DrawItem& d, const Frustum& fr, const Vec3& viewer) {
        const GpuMesh& g = *d.mesh;
        size_t indexBytes = g.indexType == GL_UNSIGNED_SHORT ? 2 : 4;
        glBindVertexArray(g.vao);
        if (g.chunks.empty()) {
            glDrawElements(GL_TRIANGLES, g.indexCount, g.indexType, nullptr);
            self.stats_.drawCalls++;
            self.stats_.triangles += g.indexCount / 3;
            return;
        }
        glm::mat3 m3(d.model);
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
            if (!fr.visible(center, extent) ||
                (d.cullDistance > 0 && boxDistance(viewer, center, extent) > d.cullDistance)) {
                flush();
                continue;
            }
            if (runCount > 0 && runFirst + runCount == c.first) {
                runCount += c.count;
            } else {
                flush();
                runFirst = c.first;
                runCount = c.count;
            }
        }
        flush();
    }

    // A software rasteriser only starts on a frame's triangles when they are
    // flushed, and by default that is at the swap: the main thread bins the
    // whole frame while the raster threads wait, then waits while they draw
    // it. Handing them the scene in slices lets both work at once (about a
    // third more frames per second on two cores).
    void handOverToRasteriser(int triangles) {
        if (!software) return;
        trianglesSinceFlush += triangles;
        if (trianglesSinceFlush < FLUSH_TRIANGLES) return;
        glFlush();
        trianglesSinceFlush = 0;
    }

    void drawItems(const std::vector<const DrawItem*>& list) {
        const Material* lastMaterial = nullptr;
        for (const DrawItem* d : list) {
            int v = d->variant;
            if (shadowsOn && !(v & UNLIT)) v |= SHADOWS;
            Program* p = sceneProgram(v);
            if (!p) continue;
            if (current != p) lastMaterial = nullptr;
            useScene(*p);
            if (d->material != lastMaterial) {
                lastMaterial = d->material;
                Color c = d->material->color();
                glUniform4f(p->color, c.r, c.g, c.b, c.a);
                if (p->gloss >= 0) glUniform1f(p->gloss, std::clamp(d->material->glossiness, 0.0f, 1.0f));
                if (v & TEXTURE) bindTexture(d->material->texture.get(), 0);
            }
            glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(d->model));
            if (p->normalMat >= 0)
                glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(d->normalMat));
            int before = self.stats_.triangles;
            drawMesh(*d, frustum, camPos);
            self.stats_.meshesDrawn++;
            handOverToRasteriser(self.stats_.triangles - before);
        }
    }

    Vec3 skyBelow() const { return look.fog ? rgb(look.fogColor) : rgb(look.groundColor); }

    void drawSky(const Mat4& rotationViewProj) {
        if (sky.failed) return;
        use(sky);
        glUniformMatrix4fv(sky.viewProj, 1, GL_FALSE, glm::value_ptr(rotationViewProj));
        Vec3 top = rgb(look.skyTop), hor = rgb(look.skyHorizon);
        Vec3 below = skyBelow();
        Vec3 fc = rgb(look.fogColor);
        glUniform3fv(sky.skyTop, 1, glm::value_ptr(top));
        glUniform3fv(sky.skyHorizon, 1, glm::value_ptr(hor));
        glUniform3fv(sky.skyBelow, 1, glm::value_ptr(below));
        glUniform3fv(sky.fogColor, 1, glm::value_ptr(fc));
        glUniform1f(sky.fogOn, look.fog ? 1.0f : 0.0f);
        // Behind everything: only where no geometry was drawn.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_CLAMP); // the dome sits exactly on the far plane
        glBindVertexArray(skyVao);
        glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_SHORT, nullptr);
        self.stats_.drawCalls++;
        glDisable(GL_DEPTH_CLAMP);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }

    void drawTrails() {
        trailData.clear();
        trailIndices.clear();
        for (size_t i = 0; i < LiveList<TrailRenderer>::count(); ++i) {
            TrailRenderer* t = LiveList<TrailRenderer>::at(i);
            if (!t->isActiveAndEnabled() || !inLiveScene(t)) continue;
            const Mesh& m = t->mesh();
            if (m.indices.empty()) continue;
            uint32_t base = static_cast<uint32_t>(trailData.size());
            trailData.resize(base + m.positions.size());
            fillVertices(m, trailData.data() + base);
            for (uint32_t idx : m.indices)
                trailIndices.push_back(base + idx);
        }
        if (trailIndices.empty()) return;
        Program* p = sceneProgram(UNLIT);
        if (!p) return;
        useScene(*p);
        const Mat4 identity(1.0f);
        const glm::mat3 id3(1.0f);
        glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(identity));
        if (p->normalMat >= 0) glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(id3));
        glUniform4f(p->color, 1, 1, 1, 1);
        glBindVertexArray(trailVao);
        glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(trailData.size() * sizeof(SceneVertex)),
                     trailData.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(trailIndices.size() * 4),
                     trailIndices.data(), GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(trailIndices.size()), GL_UNSIGNED_INT, nullptr);
        self.stats_.drawCalls++;
        self.stats_.triangles += static_cast<int>(trailIndices.size() / 3);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void drawParticles(const Mat4& view) {
        if (particle.failed) return;
        particleData.clear();
        particleRuns.clear();
        for (size_t i = 0; i < LiveList<ParticleSystem>::count(); ++i) {
            const ParticleSystem* ps = LiveList<ParticleSystem>::at(i);
            if (ps->particles().empty() || !ps->isActiveAndEnabled() || !inLiveScene(ps)) continue;
            Mat4 toWorld = ps->worldSpace ? Mat4(1.0f) : ps->transform().localToWorldMatrix();
            int start = static_cast<int>(particleData.size() / PARTICLE_FLOATS);
            for (const ParticleSystem::Particle& p : ps->particles()) {
                Vec3 w = ps->worldSpace ? p.position : Vec3(toWorld * Vec4(p.position, 1.0f));
                Color c = ps->colorOf(p);
                const float v[PARTICLE_FLOATS] = {w.x, w.y, w.z, ps->sizeOf(p), c.r, c.g, c.b, c.a};
                particleData.insert(particleData.end(), v, v + PARTICLE_FLOATS);
            }
            particleRuns.emplace_back(ps, static_cast<int>(particleData.size() / PARTICLE_FLOATS) - start);
        }
        if (particleRuns.empty()) return;
        self.stats_.particles = static_cast<int>(particleData.size() / PARTICLE_FLOATS);
        use(particle);
        Vec3 right(view[0][0], view[1][0], view[2][0]);
        Vec3 up(view[0][1], view[1][1], view[2][1]);
        glUniformMatrix4fv(particle.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(particle.right, 1, glm::value_ptr(right));
        glUniform3fv(particle.up, 1, glm::value_ptr(up));
        glUniform3fv(particle.camPos, 1, glm::value_ptr(camPos));
        glUniform3fv(particle.camForward, 1, glm::value_ptr(camForward));
        glUniform3fv(particle.fog, 1, glm::value_ptr(fogParams));
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(float)),
                     particleData.data(), GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        const GLsizei stride = PARTICLE_FLOATS * sizeof(float);
        size_t offset = 0;
        for (const auto& [ps, count] : particleRuns) {
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
            glVertexAttribDivisor(1, 1);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + 16));
            glVertexAttribDivisor(2, 1);
            bool textured = ps->texture != nullptr;
            glUniform1f(particle.useTex, textured ? 1.0f : 0.0f);
            if (textured) bindTexture(ps->texture.get(), 0);
            glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, count);
            self.stats_.drawCalls++;
            self.stats_.triangles += count * 2;
            offset += static_cast<size_t>(count) * stride;
        }
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void drawTextMeshes(const Mat4& view) {
        textData.clear();
        textBatches.clear();
        Vec3 right(view[0][0], view[1][0], view[2][0]);
        Vec3 up(view[0][1], view[1][1], view[2][1]);
        for (size_t i = 0; i < LiveList<TextMesh>::count(); ++i) {
            TextMesh* tm = LiveList<TextMesh>::at(i);
            if (tm->text.empty() || !tm->isActiveAndEnabled() || !inLiveScene(tm)) continue;
            Font* font = tm->font ? tm->font.get() : Font::defaultFont().get();
            if (!font->valid()) continue;
            int px = std::clamp(tm->fontSize, Font::MIN_PIXEL_SIZE, Font::MAX_PIXEL_SIZE);
            Font::Metrics m = font->metrics(px);
            float k = tm->characterSize / std::max(m.lineHeight, 1.0f);
            Vec2 size = font->measure(tm->text, px);
            Vec3 origin = tm->transform().position();
            uint32_t color = packColor(tm->color);
            // Centred on the object, lines going down.
            float top = size.y * 0.5f;
            float penY = -top + m.ascender;
            size_t lineStart = 0;
            const std::string& s = tm->text;
            while (lineStart <= s.size()) {
                size_t lineEnd = s.find('\n', lineStart);
                if (lineEnd == std::string::npos) lineEnd = s.size();
                std::string_view line(s.data() + lineStart, lineEnd - lineStart);
                float penX = -font->measure(line, px).x * 0.5f;
                for (size_t j = 0; j < line.size();) {
                    char32_t cp = utf8::next(line, j);
                    const Glyph& g = font->glyph(cp, px);
                    if (g.present && g.size.x > 0) {
                        const Texture* tex = font->atlas().page(g.page).get();
                        if (textBatches.empty() || textBatches.back().texture != tex ||
                            textBatches.back().onTop != tm->alwaysOnTop)
                            textBatches.push_back(
                                {tex, static_cast<int>(textData.size()), 0, tm->alwaysOnTop});
                        float x0 = penX + g.offset.x, x1 = x0 + g.size.x;
                        float y0 = penY + g.offset.y, y1 = y0 + g.size.y;
                        auto corner = [&](float x, float y, float u, float v) {
                            Vec3 p = origin + right * (x * k) - up * (y * k);
                            textData.push_back(TextVertex{p.x, p.y, p.z, u, v, color});
                        };
                        corner(x0, y0, g.uv0.x, g.uv0.y);
                        corner(x1, y0, g.uv1.x, g.uv0.y);
                        corner(x1, y1, g.uv1.x, g.uv1.y);
                        corner(x0, y1, g.uv0.x, g.uv1.y);
                        textBatches.back().vertexCount += 4;
                    }
                    penX += g.advance;
                }
                penY += m.lineHeight;
                lineStart = lineEnd + 1;
            }
        }
        if (textBatches.empty() || sprite.failed) return;
        use(sprite);
        glUniformMatrix4fv(sprite.matrix, 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(textVao);
        glBindBuffer(GL_ARRAY_BUFFER, textVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textData.size() * sizeof(TextVertex)),
                     textData.data(), GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        for (const TextBatch& b : textBatches) {
            if (b.onTop)
                glDisable(GL_DEPTH_TEST);
            else
                glEnable(GL_DEPTH_TEST);
            bindTexture(b.texture, 0);
            drawQuads(b.firstVertex, b.vertexCount);
        }
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void drawCamera(Camera& cam) {
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        float farPlane = farFor(cam);
        Mat4 view = cam.viewMatrix();
        Mat4 proj = glm::perspective(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * math::DEG2RAD, aspect,
                                     std::max(cam.nearClip, 0.01f), farPlane);
        viewProj = proj * view;
        camPos = cam.transform().position();
        camForward = cam.transform().forward();
        // Fog ends before the draw distance, so nothing pops at the far plane.
        float fogEnd = std::min(look.fogEnd, farPlane * 0.98f);
        float fogStart =
            look.fogEnd > 0 ? std::min(look.fogStart, fogEnd * look.fogStart / look.fogEnd) : 0.0f;
        fogParams = Vec3(fogStart, 1.0f / std::max(fogEnd - fogStart, 0.01f), look.fog ? 1.0f : 0.0f);
        stamp++;

        frustum.fromMatrix(viewProj);
        const Frustum& fr = frustum;
        opaque.clear();
        transparent.clear();
        for (DrawItem& d : items) {
            if (!fr.visible(d.center, d.extent) ||
                (d.cullDistance > 0 && boxDistance(camPos, d.center, d.extent) > d.cullDistance)) {
                self.stats_.meshesCulled++;
                continue;
            }
            d.distance = glm::distance(d.center, camPos);
            (d.material->transparent ? transparent : opaque).push_back(&d);
        }
        // Nearest first within a program: hidden pixels fail the depth test
        // before shading, which is most of the cost in a software renderer.
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) {
            if (a->variant != b->variant) return a->variant < b->variant;
            return a->distance < b->distance;
        });
        std::sort(transparent.begin(), transparent.end(),
                  [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });

        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        if (cam.clear == CameraClear::SolidColor) {
            glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clear == CameraClear::Sky) {
            // The sky's colour below the horizon: the dome stops just under it.
            Vec3 below = skyBelow();
            glClearColor(below.r, below.g, below.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        if (shadowsOn) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
            glActiveTexture(GL_TEXTURE0);
        }
        drawItems(opaque);
        if (cam.clear == CameraClear::Sky) drawSky(proj * Mat4(glm::mat3(view)));
        drawTrails();
        if (!transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            drawItems(transparent);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        drawParticles(view);
        drawTextMeshes(view);
        self.stats_.cameras++;
    }

    void resolve() {
        if (!msFbo) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    void fullscreen() {
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        self.stats_.drawCalls++;
    }

    void applyGlow(const GlowEffect& glow) {
        if (bright.failed || blur.failed || copy.failed) return;
        ensureGlow();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glViewport(0, 0, glowW, glowH);
        glBindFramebuffer(GL_FRAMEBUFFER, glowFbo[0]);
        use(bright);
        glUniform2f(bright.texel, 0.5f / width, 0.5f / height); // the 2 × 2 pixels under each half-size texel
        glUniform1f(bright.threshold, std::clamp(glow.threshold, 0.0f, 1.0f));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, frameTex);
        fullscreen();
        use(blur);
        int iterations = std::clamp(glow.blurIterations, 0, 8);
        for (int i = 0; i < iterations; ++i) {
            // Each iteration widens the halo by about the square root of the count.
            const float spread = 1.0f;
            glBindFramebuffer(GL_FRAMEBUFFER, glowFbo[1]);
            glBindTexture(GL_TEXTURE_2D, glowTex[0]);
            glUniform2f(blur.direction, spread / glowW, 0.0f);
            fullscreen();
            glBindFramebuffer(GL_FRAMEBUFFER, glowFbo[0]);
            glBindTexture(GL_TEXTURE_2D, glowTex[1]);
            glUniform2f(blur.direction, 0.0f, spread / glowH);
            fullscreen();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glViewport(0, 0, width, height);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        use(copy);
        glUniform1f(copy.scale, std::max(glow.intensity, 0.0f));
        glUniform1f(copy.alpha, 1.0f);
        glBindTexture(GL_TEXTURE_2D, glowTex[0]);
        fullscreen();
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    void applyMotionBlur(const MotionBlurEffect& mb) {
        if (copy.failed) return;
        ensureHistory();
        if (!historyValid) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, historyFbo);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            historyValid = true;
            return;
        }
        // history = frame × (1 - amount) + history × amount; then show it.
        float amount = std::clamp(mb.blurAmount, 0.0f, 0.95f);
        glBindFramebuffer(GL_FRAMEBUFFER, historyFbo);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        use(copy);
        glUniform1f(copy.scale, 1.0f);
        glUniform1f(copy.alpha, 1.0f - amount);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, frameTex);
        fullscreen();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, historyFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    void drawCanvas() {
        const Canvas2D& cv = self.canvas_;
        if (cv.batches().empty() || sprite.failed) return;
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glEnable(GL_SCISSOR_TEST);
        use(sprite);
        Mat4 ortho =
            glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
        glUniformMatrix4fv(sprite.matrix, 1, GL_FALSE, glm::value_ptr(ortho));
        glBindVertexArray(canvasVao);
        glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cv.vertices().size() * sizeof(Canvas2D::Vertex)),
                     cv.vertices().data(), GL_STREAM_DRAW);
        for (const Canvas2D::Batch& b : cv.batches()) {
            glScissor(b.clipX, height - (b.clipY + b.clipHeight), b.clipWidth, b.clipHeight);
            bindTexture(b.texture, 0);
            drawQuads(b.firstVertex, b.vertexCount);
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    void checkErrors(const char* where) {
        GLenum e = glGetError();
        if (e != GL_NO_ERROR && !loggedGlError) {
            loggedGlError = true;
            char buf[64];
            std::snprintf(buf, sizeof buf, "0x%04X", e);
            Log::error(std::string("OpenGL error ") + buf + " after " + where);
        }
    }

    void destroyAll() {
        for (auto& [mesh, g] : meshes)
            freeMesh(*g);
        meshes.clear();
        destroyTargets();
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        shadowFbo = shadowTex = 0;
        Program* all[] = {&depth, &sky, &particle, &sprite, &copy, &bright, &blur};
        for (Program* p : all)
            if (p->id) glDeleteProgram(p->id);
        for (Program& p : scene)
            if (p.id) glDeleteProgram(p.id);
        GLuint vaos[] = {emptyVao, canvasVao, textVao, particleVao, trailVao, skyVao};
        glDeleteVertexArrays(6, vaos);
        GLuint bufs[] = {quadIbo,  canvasVbo, textVbo, particleCornerVbo, particleVbo, trailVbo,
                         trailIbo, skyVbo,    skyIbo};
        glDeleteBuffers(9, bufs);
        releaseTextures();
    }
};

GLRenderer::GLRenderer() = default;

GLRenderer::~GLRenderer() {
    if (impl_) {
        if (g_liveContext == impl_->context) {
            Texture::releaseHook = nullptr;
            g_released = nullptr;
            g_liveContext = 0;
        }
        impl_->destroyAll();
        impl_.reset();
    }
    window_.close();
}

bool GLRenderer::init(const WindowOptions& options) {
    if (!window_.open(options)) return false;
    impl_ = std::make_unique<Impl>(*this);
    impl_->context = ++g_contextCounter;
    g_liveContext = impl_->context;
    g_released = &impl_->released;
    Texture::releaseHook = releaseTexture;
    glGetIntegerv(GL_MAX_SAMPLES, &impl_->maxSamples);
    GLint counts = 0;
    glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &counts);
    if (counts > 0) {
        impl_->sampleCounts.resize(static_cast<size_t>(counts));
        glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, counts, impl_->sampleCounts.data());
        std::sort(impl_->sampleCounts.begin(), impl_->sampleCounts.end());
    } else if (impl_->maxSamples > 1) {
        impl_->sampleCounts = {impl_->maxSamples};
    }
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string rendererName = name ? name : "";
    impl_->software = rendererName.find("llvmpipe") != std::string::npos ||
                      rendererName.find("softpipe") != std::string::npos ||
                      rendererName.find("Software") != std::string::npos ||
                      rendererName.find("swrast") != std::string::npos;
    impl_->white = std::make_shared<Texture>(1, 1);
    impl_->white->fill(Color{1, 1, 1, 1});
    impl_->buildStreams();
    if (!impl_->buildPrograms()) {
        Log::error("The renderer's shaders could not be built");
        impl_->destroyAll();
        impl_.reset();
        Texture::releaseHook = nullptr;
        g_released = nullptr;
        g_liveContext = 0;
        window_.close();
        return false;
    }
    window_.drawableSize(impl_->width, impl_->height);
    canvas_.begin(std::max(impl_->width, 1), std::max(impl_->height, 1));
    impl_->checkErrors("start-up");
    return true;
}

int GLRenderer::width() const {
    return impl_ ? std::max(impl_->width, 1) : 1;
}
int GLRenderer::height() const {
    return impl_ ? std::max(impl_->height, 1) : 1;
}

void GLRenderer::beginFrame() {
    if (!impl_) return;
    window_.drawableSize(impl_->width, impl_->height);
    canvas_.begin(width(), height());
    impl_->drewThisFrame = false;
}

void GLRenderer::render() {
    if (!impl_ || !Engine::exists()) return;
    Impl& m = *impl_;
    stats_ = RenderStats{0, 0, 0, 0, 0, 0, stats_.frames};
    if (m.width <= 0 || m.height <= 0) return; // minimised
    m.releaseTextures();
    if (++m.frame % 600 == 0) m.collectGarbage();
    m.ensureTargets();
    m.collectWorld();
    m.current = nullptr;

    const GlowEffect* glow = nullptr;
    const MotionBlurEffect* blurFx = nullptr;
    if (m.cameras.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.frameFbo);
        glViewport(0, 0, m.width, m.height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        m.drawShadowMap(*m.cameras.front());
        if (m.cameras.front()->clear == CameraClear::DepthOnly) {
            // A first camera that keeps the old image still starts from a defined one.
            glBindFramebuffer(GL_FRAMEBUFFER, m.sceneTarget());
            glViewport(0, 0, m.width, m.height);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        for (Camera* cam : m.cameras) {
            m.drawCamera(*cam);
            // Image effects of the cameras that drew, the first of each kind.
            if (!glow)
                if (auto* g = cam->gameObject()->getComponent<GlowEffect>(); g && g->enabled()) glow = g;
            if (!blurFx)
                if (auto* b = cam->gameObject()->getComponent<MotionBlurEffect>(); b && b->enabled())
                    blurFx = b;
        }
        m.resolve();
        if (glow) m.applyGlow(*glow);
        if (blurFx) m.applyMotionBlur(*blurFx);
    }
    if (!blurFx) m.historyValid = false;
    m.drewThisFrame = true;
    m.checkErrors("drawing the scene");
}

void GLRenderer::endFrame() {
    if (!impl_) return;
    Impl& m = *impl_;
    if (m.width > 0 && m.height > 0) {
        if (!m.drewThisFrame) {
            // render() did not run this frame: present the 2D layer on black.
            m.ensureTargets();
            glBindFramebuffer(GL_FRAMEBUFFER, m.frameFbo);
            glViewport(0, 0, m.width, m.height);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        m.drawCanvas();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m.width, m.height, 0, 0, m.width, m.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m.frameValid = true;
        m.checkErrors("presenting");
    }
    window_.swap();
    canvas_.clear();
    stats_.frames++;
}

void GLRenderer::sceneUnloaded(Scene&) {
    if (impl_) impl_->collectGarbage();
}

bool GLRenderer::readFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!impl_ || !impl_->frameValid) return false;
    Impl& m = *impl_;
    w = m.targetW;
    h = m.targetH;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

bool GLRenderer::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) {
        Log::warning("No screenshot " + path + ": no frame has been drawn yet");
        return false;
    }
    if (!writePng(path, w, h, rgba.data(), w * 4)) return false;
    Log::info("Screenshot saved to " + path);
    return true;
}

} // namespace nc
