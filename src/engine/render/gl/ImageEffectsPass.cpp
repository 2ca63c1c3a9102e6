// Image effects on the finished scene image: the multisample resolve into
// the frame texture, the glow (bright parts, blurred at half size, added
// back) and the motion blur (a running blend with the previous frames).
#include "engine/render/ImageEffects.h"
#include "engine/render/gl/GLRendererImpl.h"

#include <algorithm>

namespace nc {

namespace {
constexpr int GLOW_DIVISOR = 4;
} // namespace

void GLRenderer::Impl::resolve() {
    if (!msFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// The glow is worked out at a quarter of the frame's size: it is a soft
// halo, and eight passes over a half-size image cost a fifth of a software
// frame for detail the blur removes anyway.
void GLRenderer::Impl::ensureGlow() {
    int w = std::max(1, width / GLOW_DIVISOR), h = std::max(1, height / GLOW_DIVISOR);
    if (glowFbo[0] && glowW == w && glowH == h) return;
    for (int i = 0; i < 2; ++i) {
        deleteFbo(glowFbo[i], glowTex[i]);
        glowTex[i] = colorTexture(w, h);
        glowFbo[i] = framebuffer(glowTex[i]);
    }
    glowW = w;
    glowH = h;
}

void GLRenderer::Impl::ensureHistory() {
    if (historyFbo) return;
    historyTex = colorTexture(width, height);
    historyFbo = framebuffer(historyTex);
    historyValid = false;
}

void GLRenderer::Impl::applyGlow(const GlowEffect& glow) {
    if (bright.failed || blur.failed || copy.failed) return;
    ensureGlow();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glViewport(0, 0, glowW, glowH);
    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo[0]);
    use(bright);
    // Four bilinear taps, each the mean of 2 × 2 pixels: the 4 × 4 pixels under each glow texel.
    glUniform2f(bright.texel, 1.0f / width, 1.0f / height);
    glUniform1f(bright.threshold, std::clamp(glow.threshold, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frameTex);
    fullscreen();
    use(blur);
    int iterations = std::clamp(glow.blurIterations, 0, 8);
    for (int i = 0; i < iterations; ++i) {
        // Each iteration widens the halo by about the square root of the count.
        // Half a glow texel: the halo as wide on screen as at half size.
        const float spread = 0.5f;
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

void GLRenderer::Impl::applyMotionBlur(const MotionBlurEffect& mb) {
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

} // namespace nc
