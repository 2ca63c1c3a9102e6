// The frame: off-screen targets, the order of the passes (shadow map, each
// camera's scene, resolve, image effects, then the 2D layer at present) and
// reading the finished frame back for screenshots. Each pass lives in its
// own file; GLRendererImpl.h lists them.
#include "engine/render/gl/GLRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GLRendererImpl.h"

#include <algorithm>
#include <cstring>

namespace nc {

namespace {

// Textures destroyed while a context lives queue their handles here; the
// renderer deletes them at the start of the next frame.
std::vector<GLuint>* g_released = nullptr;
// 0 means that no context is live; init() hands out ids from 1.
unsigned g_liveContext = 0;
unsigned g_contextCounter = 0;

// Reached from ~Texture through releaseHook. The context check matters because handle numbers are
// reused: one from an earlier context could name an unrelated texture in this one.
void releaseTexture(const Texture::GpuState& s) {
    if (g_released && s.context == g_liveContext && s.handle) g_released->push_back(s.handle);
}

} // namespace

// Every name goes back to 0, so a second call deletes nothing twice. Clearing frameValid makes
// readFrame() refuse until a new frame is presented, and the zero target size makes
// ensureTargets() build again.
void GLRenderer::Impl::destroyTargets() {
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
int GLRenderer::Impl::samplesFor(int requested) {
    // 0 stands for no multisampling, and ensureTargets() then skips the multisampled buffers.
    if (requested <= 1) return 0;
    int chosen = 0;
    // Relies on the ascending order set up in init(): with 2, 4 and 8 on offer, a request for 3
    // stops at 4.
    for (GLint c : sampleCounts)
        if (c >= requested) {
            chosen = c;
            break;
        }
    // A request above everything on offer gets the largest count, so 16 becomes 8 with the same
    // list.
    if (chosen == 0 && !sampleCounts.empty()) chosen = sampleCounts.back();
    // If a software driver offers only 4, a request for 2 ends as 0. loggedSamples keeps the
    // message from repeating every frame for the same request.
    if (software && chosen > requested) {
        if (loggedSamples != requested)
            Log::info("Anti-aliasing with " + std::to_string(requested) + " samples is off: the software " +
                      "renderer only offers " + std::to_string(chosen) + ", which would cost too much");
        loggedSamples = requested;
        return 0;
    }
    return chosen;
}

// Returns early while size, sample count and quality revision all match what the targets were
// built with. Otherwise it drops them all, which also loses the motion blur history and the
// readable frame. Callers have to make sure that width and height are above 0.
void GLRenderer::Impl::ensureTargets() {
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
    // Attaches to whichever framebuffer is bound, so this counts on framebuffer() leaving frameFbo
    // bound.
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

// Needs the context still current, so it has to run before the window closes. It also serves an
// init() that failed halfway: GL ignores the name 0 in the array deletes, so objects that were
// never made need no check there. Releasing queued textures comes last.
void GLRenderer::Impl::destroyAll() {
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

GLRenderer::GLRenderer() = default;

GLRenderer::~GLRenderer() {
    if (impl_) {
        // Only the renderer that owns the live context takes the hook down; if a newer one has
        // registered since, its hook stays. This comes before impl_ goes, because g_released
        // points into it and textures may outlive the renderer.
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

// The window comes first because every GL call below needs its context. The release hook is
// registered before any texture can get a handle from this renderer, and a shader failure undoes
// the registration, the GL objects and the window, so that init() leaves nothing half open.
bool GLRenderer::init(const WindowOptions& options) {
    if (!window_.open(options)) return false;
    impl_ = std::make_unique<Impl>(*this);
    impl_->context = ++g_contextCounter;
    g_liveContext = impl_->context;
    g_released = &impl_->released;
    Texture::releaseHook = releaseTexture;
    glGetIntegerv(GL_MAX_SAMPLES, &impl_->maxSamples);
    GLint counts = 0;
    // WebGL2 lists the sample counts but cannot say how many there are.
    if (!gl::EMBEDDED_GL) glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &counts);
    if (counts > 0) {
        impl_->sampleCounts.resize(static_cast<size_t>(counts));
        glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, counts, impl_->sampleCounts.data());
        // samplesFor() takes the first count that is large enough, which is the smallest only in
        // ascending order.
        std::sort(impl_->sampleCounts.begin(), impl_->sampleCounts.end());
    } else if (gl::EMBEDDED_GL && impl_->maxSamples > 1) {
        // Without a list, halve down from the maximum, inserting at the front to keep ascending
        // order: 8 gives 2, 4, 8.
        for (int n = impl_->maxSamples; n > 1; n /= 2)
            impl_->sampleCounts.insert(impl_->sampleCounts.begin(), n);
    } else if (impl_->maxSamples > 1) {
        impl_->sampleCounts = {impl_->maxSamples};
    }
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string rendererName = name ? name : "";
    // Recognised by driver name; samplesFor() then refuses to go above the requested sample count.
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

// Never below 1, even before init() or while minimised, unlike impl_->width, which keeps the real
// 0 that render() and endFrame() test for.
int GLRenderer::width() const {
    return impl_ ? std::max(impl_->width, 1) : 1;
}
int GLRenderer::height() const {
    return impl_ ? std::max(impl_->height, 1) : 1;
}

// Opens the frame: beginFrame(), then render() if there is a scene to draw, then endFrame(). The
// drawable size is read again here, so a resized window takes effect on the next frame, when
// ensureTargets() sees the difference.
void GLRenderer::beginFrame() {
    if (!impl_) return;
    window_.drawableSize(impl_->width, impl_->height);
    canvas_.begin(width(), height());
    impl_->drewThisFrame = false;
}

void GLRenderer::render() {
    if (!impl_ || !Engine::exists()) return;
    Impl& m = *impl_;
    // The counters restart with each call; only the running frame count is carried over.
    stats_ = RenderStats{0, 0, 0, 0, 0, 0, stats_.frames};
    if (m.width <= 0 || m.height <= 0) return; // minimised
    // Handles queued by destroyed textures are deleted here, on the renderer's own turn with its
    // context in use.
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
        // Runs once, with the first camera, ahead of all the scene drawing in the loop below.
        m.drawShadowMap(*m.cameras.front());
        if (m.cameras.front()->clear == CameraClear::DepthOnly) {
            // A first camera that keeps the old image still starts from a defined one.
            glBindFramebuffer(GL_FRAMEBUFFER, m.sceneTarget());
            glViewport(0, 0, m.width, m.height);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The effects work on the whole resolved image, not on one camera's part, so one glow and
        // one motion blur at most are kept. With two cameras that both carry a glow, the earlier
        // one in the list decides.
        for (Camera* cam : m.cameras) {
            m.drawCamera(*cam);
            // Image effects of the cameras that drew, the first of each kind.
            if (!glow)
                if (auto* g = cam->gameObject()->getComponent<GlowEffect>(); g && g->enabled()) glow = g;
            if (!blurFx)
                if (auto* b = cam->gameObject()->getComponent<MotionBlurEffect>(); b && b->enabled())
                    blurFx = b;
        }
        // The effects need the resolved image, so this comes first. Glow goes before motion blur,
        // so the blur works on an image that already has the glow in it.
        m.resolve();
        if (glow) m.applyGlow(*glow);
        if (blurFx) m.applyMotionBlur(*blurFx);
    }
    // A frame without motion blur breaks the chain of kept images; blur switched on later must not
    // mix in an old one.
    if (!blurFx) m.historyValid = false;
    // Set even when there were no cameras, since the target has been cleared to black and
    // endFrame() need not do it again.
    m.drewThisFrame = true;
    m.checkErrors("drawing the scene");
}

// Puts the canvas on the frame target and copies that to the window one to one. While minimised
// the drawing is skipped, but the canvas is still cleared so that its quads do not pile up.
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
        // From here readFrame() has a complete picture, 2D layer included, until the targets are
        // destroyed.
        m.frameValid = true;
        m.checkErrors("presenting");
    }
    window_.swap();
    canvas_.clear();
    stats_.frames++;
}

// Collects at once instead of waiting for the next multiple of 600 frames in render().
void GLRenderer::sceneUnloaded(Scene&) {
    if (impl_) impl_->collectGarbage();
}

bool GLRenderer::readFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!impl_ || !impl_->frameValid) return false;
    Impl& m = *impl_;
    // The target size, not width and height: beginFrame() may already have taken a new window size
    // while the finished frame still has the old one.
    w = m.targetW;
    h = m.targetH;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frameFbo);
    // Rows must come without padding. With an alignment of 8, an odd width would pad each row and
    // write past the end of raw.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 4;
    // At height 480, output row 0 comes from raw row 479.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
    // Blending in the passes may leave other alpha values in the frame; the picture handed out is
    // opaque.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

// Best called after endFrame(), when the 2D layer is in the frame. A failed write is logged by
// writePng() itself, so it only returns false here.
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
