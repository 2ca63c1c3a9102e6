// The shadow pass: the sun's depth map around the main camera, drawn once
// per frame before the cameras on the levels that have shadows. The scene
// pass samples it through shadowMat.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/gl/GLRendererImpl.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace nc {

using gl::lookFrom;

void GLRenderer::Impl::ensureShadowMap(int size) {
    if (shadowFbo && shadowSize == size) return;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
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
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize = size;
}

void GLRenderer::Impl::drawShadowMap(const Camera& cam) {
    shadowsOn = false;
    if (!level.shadows || !hasSun || depth.failed) return;
    // Wider on the most expensive levels. One 1024 map on every level: a
    // software rasteriser pays for each of its texels every frame, and at
    // 2048 the map cost half the frame (a third of the frame rate) for
    // shadow edges sharper than the 800 x 480 picture can show.
    bool best = level.reflections;
    const int size = 1024;
    float radius = best ? 75.0f : 60.0f;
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

} // namespace nc
