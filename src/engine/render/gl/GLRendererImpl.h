#pragma once

// The OpenGL backend's state, shared by its passes. Each pass has its own
// file:
//   GLRenderer.cpp        the frame: targets, the order of the passes, present
//   GLShared.cpp          programs, textures, mesh upload and cell culling, streams
//   ScenePass.cpp         what the cameras see: meshes, sky, trails, particles, labels
//   ShadowPass.cpp        the sun's shadow map
//   ImageEffectsPass.cpp  anti-aliasing resolve, glow, motion blur
//   CanvasPass.cpp        the 2D layer over the finished image
// Only these files include this header.

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/gl/GLRenderer.h"

#include "engine/render/gl/GL.h"
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace nc {

class Camera;
class Component;
class GlowEffect;
class Material;
class MotionBlurEffect;
class ParticleSystem;
class Texture;
struct Mesh;

namespace gl {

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

inline constexpr int MAX_QUADS_PER_DRAW = 16384;   // uint16 indices
inline constexpr size_t CHUNK_MIN_TRIANGLES = 256; // meshes this big are culled in cells
inline constexpr float CHUNK_CELL = 24.0f;         // metres
inline constexpr int FLUSH_TRIANGLES = 2000;       // per slice handed to a software rasteriser
inline constexpr int PARTICLE_FLOATS = 8;          // position, size, rgba

uint8_t toByte(float v);
inline Vec3 rgb(const Color& c) {
    return Vec3(c.r, c.g, c.b);
}

// The six planes of a view-projection matrix, for box tests.
struct Frustum {
    Vec4 planes[6];
    void fromMatrix(const Mat4& m);
    bool visible(const Vec3& center, const Vec3& extent) const;
};

// A view matrix looking along `forward`, with Camera::viewMatrix's
// convention, so triangle winding agrees.
Mat4 lookFrom(const Vec3& eye, const Vec3& forward);

} // namespace gl

struct GLRenderer::Impl {
    using SceneVertex = gl::SceneVertex;
    using TextVertex = gl::TextVertex;
    using Frustum = gl::Frustum;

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
        GpuMesh* lod; // drawn instead beyond limits.lod; null: none
        const Material* material;
        Mat4 model;
        glm::mat3 normalMat;
        Vec3 center;
        Vec3 extent;
        bool castShadows;
        int variant;
        float distance;
        DetailDistances limits; // scaled by the quality level
    };

    struct TextBatch {
        const Texture* texture;
        int firstVertex;
        int vertexCount;
        bool onTop;
    };

    enum Variant { UNLIT = 1, SHADOWS = 2, TEXTURE = 4, SPECULAR = 8, CLEARCOAT = 16, VARIANTS = 32 };

    GLRenderer& self;
    unsigned context = 0;
    int width = 0, height = 0;

    Program scene[VARIANTS];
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
    std::vector<const DrawItem*> opaque, transparent, additive;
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

    // ---- shared helpers (GLShared.cpp) -----------------------------------
    bool build(Program& p, const std::string& name, const char* vs, const char* fs,
               const std::string& defines = "");
    Program* sceneProgram(int variant);
    bool buildPrograms();
    void use(Program& p);
    void bindTexture(const Texture* t, int unit);
    void releaseTextures();
    static GLuint colorTexture(int w, int h);
    static GLuint framebuffer(GLuint colorTex);
    static void deleteFbo(GLuint& fbo, GLuint& tex);
    static void sceneAttributes();
    static void fillVertices(const Mesh& m, SceneVertex* out);
    void splitIntoChunks(GpuMesh& g, const Mesh& m, size_t count);
    bool upload(GpuMesh& g, const Mesh& m);
    GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh);
    void freeMesh(GpuMesh& g);
    void collectGarbage();
    void drawMesh(const DrawItem& d, const Frustum& fr, const Vec3& viewer);
    void handOverToRasteriser(int triangles);
    void buildStreams();
    void drawQuads(int firstVertex, int vertexCount, void (Impl::*pointAttributes)(int));
    void pointCanvasAttributes(int firstVertex);
    void pointTextAttributes(int firstVertex);
    std::vector<uint8_t> alphaExpansion; // an alpha texture's upload as RGBA
    void fullscreen();
    void checkErrors(const char* where);

    // ---- the frame (GLRenderer.cpp) --------------------------------------
    void destroyTargets();
    int samplesFor(int requested);
    void ensureTargets();
    GLuint sceneTarget() const { return msFbo ? msFbo : frameFbo; }
    void destroyAll();

    // ---- scene pass (ScenePass.cpp) --------------------------------------
    static bool inLiveScene(const Component* c);
    void collectWorld();
    float farFor(const Camera& cam) const;
    void useScene(Program& p);
    void drawCamera(Camera& cam);
    void drawItems(const std::vector<const DrawItem*>& list);
    void buildSkyDome();
    Vec3 skyBelow() const { return look.fog ? gl::rgb(look.fogColor) : gl::rgb(look.groundColor); }
    void drawSky(const Mat4& rotationViewProj);
    void drawTrails();
    void drawParticles(const Mat4& view);
    void drawTextMeshes(const Mat4& view);

    // ---- shadow pass (ShadowPass.cpp) ------------------------------------
    void ensureShadowMap(int size);
    void drawShadowMap(const Camera& cam);

    // ---- image effects (ImageEffectsPass.cpp) ----------------------------
    void resolve();
    void ensureGlow();
    void ensureHistory();
    void applyGlow(const GlowEffect& glow);
    void applyMotionBlur(const MotionBlurEffect& mb);

    // ---- 2D layer (CanvasPass.cpp) ---------------------------------------
    void drawCanvas();
};

} // namespace nc
