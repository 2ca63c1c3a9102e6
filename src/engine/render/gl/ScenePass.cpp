// The scene pass: gathers the world's look (sun, ambient, fog, sky) and the
// mesh renderers once per frame, then draws each camera's view: opaque
// meshes nearest first, the sky dome behind them, skid trails, transparent
// meshes farthest first, particles and the floating 3D text labels.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GLRendererImpl.h"
#include "engine/render/text/Font.h"
#include "engine/render/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace nc {

using namespace gl;

namespace {
// A highlight this faint (a few levels of 255 at its peak) cannot be seen,
// but shading it per pixel over whole façades cost a fifth of a software frame.
constexpr float MIN_VISIBLE_GLOSS = 0.1f;
} // namespace

// Enabled, on an active object of the active or the persistent scene.
bool GLRenderer::Impl::inLiveScene(const Component* c) {
    if (!c->isActiveAndEnabled()) return false;
    const Scene* s = c->gameObject()->scene();
    SceneManager& sm = Engine::instance().scenes();
    // An object in any other scene is left out, even when it is enabled and active itself.
    return s == sm.activeScene() || s == &sm.persistentScene();
}

// Rebuilds what the cameras of a frame share: the quality level, look, sun, items and sorted
// cameras. It has to run before drawCamera, which reads these fields and keeps pointers into items
// for its draw lists.
void GLRenderer::Impl::collectWorld() {
    level = QualitySettings::level(QualitySettings::qualityLevel());
    // The first active settings of the active scene, then the persistent one.
    const RenderSettings* found = nullptr;
    const Light* sun = nullptr;
    SceneManager& sm = Engine::instance().scenes();
    for (const Scene* s :
         {static_cast<const Scene*>(sm.activeScene()), static_cast<const Scene*>(&sm.persistentScene())}) {
        // Within one scene the lowest serial wins, so the choice does not depend on the order of
        // the live list. Serials are not compared across scenes: once the active scene has yielded
        // a candidate, the break below skips the persistent one.
        for (size_t i = 0; i < LiveList<RenderSettings>::count(); ++i) {
            RenderSettings* r = LiveList<RenderSettings>::at(i);
            if (r->isActiveAndEnabled() && r->gameObject()->scene() == s &&
                (!found || (found->gameObject()->scene() == s && r->serial() < found->serial())))
                found = r;
        }
        if (found) break;
    }
    // The sun is picked by the same rule as the settings, but on its own, so the settings may come
    // from the active scene while the light comes from the persistent one.
    for (const Scene* s :
         {static_cast<const Scene*>(sm.activeScene()), static_cast<const Scene*>(&sm.persistentScene())}) {
        for (size_t i = 0; i < LiveList<Light>::count(); ++i) {
            Light* l = LiveList<Light>::at(i);
            if (l->isActiveAndEnabled() && l->gameObject()->scene() == s &&
                (!sun || (sun->gameObject()->scene() == s && l->serial() < sun->serial())))
                sun = l;
        }
        if (sun) break;
    }
    // Stands in when no settings were found. Both it and rs end with this function, which is why
    // the values are copied into look one by one.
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
    // With no light the colour becomes zero and the direction straight down, so the sun uniforms
    // still hold defined values.
    hasSun = sun != nullptr;
    if (sun) {
        sunDir = math::normalizeSafe(sun->transform().forward());
        // A normalised vector has length 1, so a length under 0.5 means the forward axis could not
        // be normalised. Straight down replaces it.
        if (glm::length(sunDir) < 0.5f) sunDir = Vec3(0, -1, 0);
        sunColor = rgb(sun->color) * sun->intensity;
    } else {
        sunDir = Vec3(0, -1, 0);
        sunColor = Vec3(0.0f);
    }

    items.clear();
    for (size_t i = 0; i < LiveList<MeshRenderer>::count(); ++i) {
        MeshRenderer* r = LiveList<MeshRenderer>::at(i);
        // A renderer without a mesh or a material is skipped here, so the code below and the draw
        // calls can use both pointers without testing them again.
        if (!r->mesh || !r->material || !r->isActiveAndEnabled() || !inLiveScene(r)) continue;
        GpuMesh* g = gpuMesh(r->mesh);
        if (!g) continue;
        DrawItem d;
        d.mesh = g;
        d.material = r->material.get();
        d.model = r->transform().localToWorldMatrix();
        // The inverse transpose keeps normals at right angles to the surface under uneven scale.
        // With a scale of (2, 1, 1) a normal is scaled by (0.5, 1, 1), where the model matrix
        // itself would tilt it the wrong way.
        d.normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
        worldBox(d.model, g->bmin, g->bmax, d.center, d.extent);
        // Transparent materials cast no shadow, whatever the renderer asks for.
        d.castShadows = r->castShadows && !d.material->transparent;
        // The variant is a set of bits that selects the shader program. CLEARCOAT and SPECULAR
        // exclude each other, and an unlit material gets neither. The SHADOWS bit is not set here:
        // drawItems adds it when shadows are on.
        int v = d.material->unlit ? UNLIT : 0;
        if (d.material->texture) v |= TEXTURE;
        // The clear coat has its own highlight and shows on every level.
        if (!d.material->unlit && d.material->clearCoat)
            v |= CLEARCOAT;
        else if (!d.material->unlit && level.reflections && d.material->glossiness >= MIN_VISIBLE_GLOSS)
            v |= SPECULAR;
        d.variant = v;
        // A placeholder: the distance depends on the camera, so drawCamera fills it in for each
        // view.
        d.distance = 0;
        d.limits = r->detailDistances(level.detailDistanceScale);
        // Stays null when the limits give no positive distance for the simpler mesh.
        d.lod = d.limits.lod > 0 ? gpuMesh(r->lodMesh) : nullptr;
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
float GLRenderer::Impl::farFor(const Camera& cam) const {
    // The smallest limit wins. With a far clip of 1000, a draw distance of 400 and fog complete at
    // 200, the result is 204.
    float far = std::min(cam.farClip, level.drawDistance);
    if (look.fog && look.fogEnd > 0) far = std::min(far, look.fogEnd * 1.02f);
    // Keeps the far plane beyond the near one even when the limits above fall short of it, since a
    // projection with no depth range would divide by zero.
    return std::max(far, cam.nearClip + 0.1f);
}

// Loads the camera's and the world's uniforms once per camera pass.
void GLRenderer::Impl::useScene(Program& p) {
    // The program is bound before the stamp is tested: a program whose uniforms are already up to
    // date must still become the current one.
    use(p);
    // drawCamera raises the stamp once per view, so the first use of a program in a view uploads
    // everything and later uses return here. Values that change in the middle of a view would
    // therefore not reach a program that has already been stamped.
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
    // A negative location means that the linked program has no such uniform, as in variants that
    // do not use it. The same holds for the sky colours below.
    if (p.shadowMat >= 0) glUniformMatrix4fv(p.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
    if (p.skyTop >= 0) {
        Vec3 top = rgb(look.skyTop), hor = rgb(look.skyHorizon), below = skyBelow();
        glUniform3fv(p.skyTop, 1, glm::value_ptr(top));
        glUniform3fv(p.skyHorizon, 1, glm::value_ptr(hor));
        glUniform3fv(p.skyBelow, 1, glm::value_ptr(below));
    }
}

// Draws one view into the scene target. The camera fields, fogParams and the stamp are set first
// because the passes read them. The passes then run in a fixed order: what writes depth comes
// before what merely tests against it, and each pass hands back the blend, cull and depth state it
// found.
void GLRenderer::Impl::drawCamera(Camera& cam) {
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float farPlane = farFor(cam);
    Mat4 view = cam.viewMatrix();
    Mat4 proj = glm::perspective(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * math::DEG2RAD, aspect,
                                 std::max(cam.nearClip, 0.01f), farPlane);
    // Matrices act on column vectors, so the view is applied first and the projection second.
    viewProj = proj * view;
    camPos = cam.transform().position();
    camForward = cam.transform().forward();
    // Fog ends before the draw distance, so nothing pops at the far plane.
    float fogEnd = std::min(look.fogEnd, farPlane * 0.98f);
    // The start shrinks in step with the end, so the fog keeps its proportions. With fog from 100
    // to 500 and a far plane at 200, the end becomes 196 and the start 196 × 100 / 500 = 39.2. The
    // test for a positive end also avoids a division by zero.
    float fogStart = look.fogEnd > 0 ? std::min(look.fogStart, fogEnd * look.fogStart / look.fogEnd) : 0.0f;
    // Holds the start, one over the length of the fade and an on/off flag. The floor of 0.01 keeps
    // the division finite when start and end meet. A fade from 50 to 150 gives 0.01.
    fogParams = Vec3(fogStart, 1.0f / std::max(fogEnd - fogStart, 0.01f), look.fog ? 1.0f : 0.0f);
    // Must change before anything is drawn, or useScene would leave the last camera's matrices in
    // the programs.
    stamp++;

    frustum.fromMatrix(viewProj);
    const Frustum& fr = frustum;
    opaque.clear();
    transparent.clear();
    additive.clear();
    for (DrawItem& d : items) {
        // The box test against the frustum comes first, then the item's own distance limits,
        // measured to its box rather than its centre. Both counts are per view, so a mesh hidden
        // from two cameras is counted twice.
        if (!fr.visible(d.center, d.extent) || d.limits.culled(boxDistance(camPos, d.center, d.extent))) {
            self.stats_.meshesCulled++;
            continue;
        }
        // Measured to the centre of the box, and used by the two sorts below.
        d.distance = glm::distance(d.center, camPos);
        if (!d.material->transparent)
            opaque.push_back(&d);
        else
            (d.material->additive ? additive : transparent).push_back(&d);
    }
    // Nearest first within a program: hidden pixels fail the depth test
    // before shading, which is most of the cost in a software renderer.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->variant != b->variant) return a->variant < b->variant;
        return a->distance < b->distance;
    });
    // Blending depends on order: a near surface has to be mixed over what lies behind it. No
    // grouping by variant is done here, as it would break that order.
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });

    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, so with writes switched off the depth buffer would keep its
    // old contents.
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
        // Keeps the colours already in the target and resets depth alone, so this view is drawn
        // over the earlier picture without being hidden by its geometry.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    // Front faces are wound clockwise here, the opposite of OpenGL's default. Meshes wound the
    // other way would show their inner sides.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // The shadow map stays on unit 1 for the whole view. Unit 0 is made active again because
    // material textures are bound there.
    if (shadowsOn) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);
    }
    drawItems(opaque);
    // Cutting the view down to its 3 × 3 part drops the camera's position, so the dome turns with
    // the view but never comes nearer.
    if (cam.clear == CameraClear::Sky) drawSky(proj * Mat4(glm::mat3(view)));
    drawTrails();
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        // The colours blend by source alpha, while the factors zero and one leave the target's
        // alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Blended surfaces test depth but do not write it, so one of them cannot hide another
        // drawn later.
        glDepthMask(GL_FALSE);
        drawItems(transparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (!additive.empty()) {
        // Light adds up in any order, so these need no sort.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        drawItems(additive);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Particles and text take the view matrix for its axes, with which they turn their quads
    // towards the camera.
    drawParticles(view);
    drawTextMeshes(view);
    self.stats_.cameras++;
}

// Draws a list in the order given, so the caller's sorting decides both cost and blending. Blend
// and depth state are also the caller's to set.
void GLRenderer::Impl::drawItems(const std::vector<const DrawItem*>& list) {
    const Material* lastMaterial = nullptr;
    for (const DrawItem* d : list) {
        int v = d->variant;
        // Added to a local copy, so the stored variant, by which the opaque list is sorted, stays
        // unchanged. Unlit materials take no shadows.
        if (shadowsOn && !(v & UNLIT)) v |= SHADOWS;
        Program* p = sceneProgram(v);
        if (!p) continue;
        // Uniform values belong to a program, so after a switch the colour and gloss must be sent
        // again even for the same material. The test has to come before useScene, which binds the
        // new program.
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
        if (p->normalMat >= 0) glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(d->normalMat));
        // drawMesh adds to the running triangle total, so the difference before and after is what
        // this one item cost.
        int before = self.stats_.triangles;
        drawMesh(*d, frustum, camPos);
        self.stats_.meshesDrawn++;
        handOverToRasteriser(self.stats_.triangles - before);
    }
}

// Rings of unit directions, denser near the horizon where the colours
// change fast. Below -4° the sky is one colour, which the camera's clear
// gives for free: a software rasteriser pays for every pixel the dome covers.
void GLRenderer::Impl::buildSkyDome() {
    static const float ELEVATIONS[] = {-4, -1.5f, 0, 1.5f, 3, 6, 10, 16, 24, 34, 46, 60, 75, 90};
    const int rings = static_cast<int>(sizeof ELEVATIONS / sizeof ELEVATIONS[0]);
    const int segments = 32;
    std::vector<float> verts;
    std::vector<uint16_t> idx;
    for (int r = 0; r < rings; ++r) {
        float e = ELEVATIONS[r] * math::DEG2RAD;
        // Each ring has 33 vertices for 32 segments: the last repeats the first position, so the
        // quads need no wrap-around at the seam.
        for (int k = 0; k <= segments; ++k) {
            float a = 2.0f * math::PI * static_cast<float>(k) / segments;
            verts.insert(verts.end(), {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)});
        }
    }
    // Joins each ring to the next with two triangles per segment. For ring 1 and segment 2, a is 1
    // × 33 + 2 = 35 and b is 68, giving (35, 68, 69) and (35, 69, 36). The 14 rings make 462
    // vertices, well within 16-bit indices; a much finer dome would need wider ones.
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
    // The element buffer binding is recorded in the vertex array, so it must be made while skyVao
    // is bound. drawSky then needs to bind nothing but skyVao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(),
                 GL_STATIC_DRAW);
    skyIndexCount = static_cast<GLsizei>(idx.size());
}

// Draws the dome after the opaque meshes, so that pixels they cover fail the depth test and are
// not shaded. The sky has its own program and sets its uniforms here on each call, without the
// stamp.
void GLRenderer::Impl::drawSky(const Mat4& rotationViewProj) {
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
    // The camera is inside the dome and sees the inner side of its triangles, so the winding must
    // not matter.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao);
    glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_SHORT, nullptr);
    self.stats_.drawCalls++;
    // Puts back the state drawCamera set up, on which the passes after the sky rely.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Joins the trails of the live scenes into one vertex and one index buffer, so that they cost a
// single draw call. The buffers are refilled for every camera.
void GLRenderer::Impl::drawTrails() {
    trailData.clear();
    trailIndices.clear();
    for (size_t i = 0; i < LiveList<TrailRenderer>::count(); ++i) {
        TrailRenderer* t = LiveList<TrailRenderer>::at(i);
        if (!t->isActiveAndEnabled() || !inLiveScene(t)) continue;
        const Mesh& m = t->mesh();
        if (m.indices.empty()) continue;
        // Indices in a trail's mesh count from its own first vertex, so they are shifted by the
        // vertices already gathered. After a trail of 40 vertices, index 3 of the next becomes 43.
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
    // One matrix serves all the trails in the draw call, so their vertices are passed through as
    // world positions.
    const Mat4 identity(1.0f);
    const glm::mat3 id3(1.0f);
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(identity));
    if (p->normalMat >= 0) glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(id3));
    glUniform4f(p->color, 1, 1, 1, 1);
    glBindVertexArray(trailVao);
    glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(trailData.size() * sizeof(SceneVertex)),
                 trailData.data(), GL_STREAM_DRAW);
    // The upload goes to the element buffer recorded in trailVao, so that vertex array must be
    // bound first. The array buffer is not part of that record and is bound by hand above.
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

// Gathers the live particles into one instance buffer, with a run for each system, then draws a
// camera-facing quad per particle. One upload serves all runs, but each needs its own draw call
// because the texture may differ.
void GLRenderer::Impl::drawParticles(const Mat4& view) {
    if (particle.failed) return;
    particleData.clear();
    particleRuns.clear();
    for (size_t i = 0; i < LiveList<ParticleSystem>::count(); ++i) {
        const ParticleSystem* ps = LiveList<ParticleSystem>::at(i);
        if (ps->particles().empty() || !ps->isActiveAndEnabled() || !inLiveScene(ps)) continue;
        // Particles simulated in world space already have their final position; the others follow
        // their object's matrix.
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
    // Assigned, not added, so drawing several cameras does not multiply the count.
    self.stats_.particles = static_cast<int>(particleData.size() / PARTICLE_FLOATS);
    use(particle);
    // glm indexes by column first, so these read the first two rows of the view matrix, which are
    // the camera's right and up axes in world space.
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
    // The sources are simply added, which gives the same sum in any order up to clamping, so
    // particles are not sorted.
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const GLsizei stride = PARTICLE_FLOATS * sizeof(float);
    size_t offset = 0;
    // Each run is selected by pointing the attributes at its first byte. With 8 floats, or 32
    // bytes, per particle, a run that follows 100 particles starts at byte 3200; its second group
    // of four floats lies 16 bytes further on.
    for (const auto& [ps, count] : particleRuns) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        // A divisor of 1 moves the attribute on once per instance, so all corners of a quad read
        // the same particle.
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

// Lays out the labels as world-space quads facing this camera, collected in batches, then draws
// them. Layout is done in font pixels with y growing downwards and is turned into world units at
// each corner.
void GLRenderer::Impl::drawTextMeshes(const Mat4& view) {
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
        // Scales pixels so that one line of text is characterSize units high. With a line height
        // of 40 and a size of 2, k is 0.05, and a glyph 20 pixels wide covers 1 unit. The floor of
        // 1 avoids a division by zero.
        float k = tm->characterSize / std::max(m.lineHeight, 1.0f);
        Vec2 size = font->measure(tm->text, px);
        Vec3 origin = tm->transform().position();
        uint32_t color = packColor(tm->color);
        // Centred on the object, lines going down.
        float top = size.y * 0.5f;
        // The pen rests on the baseline of the first line. For two lines of 40 pixels with an
        // ascender of 30 and a measured height of 80, it starts at -10 and moves to 30 for the
        // second.
        float penY = -top + m.ascender;
        size_t lineStart = 0;
        const std::string& s = tm->text;
        // The comparison includes the end of the string, so empty text after a final newline still
        // passes through as a line. It ends because lineStart moves past lineEnd each time.
        while (lineStart <= s.size()) {
            size_t lineEnd = s.find('\n', lineStart);
            if (lineEnd == std::string::npos) lineEnd = s.size();
            std::string_view line(s.data() + lineStart, lineEnd - lineStart);
            float penX = -font->measure(line, px).x * 0.5f;
            // The loop has no step of its own: utf8::next moves j past the bytes it has decoded,
            // which may be several for one character.
            for (size_t j = 0; j < line.size();) {
                char32_t cp = utf8::next(line, j);
                const Glyph& g = font->glyph(cp, px);
                // A glyph with no pixels, such as a space, adds no quad, but the pen still
                // advances below.
                if (g.present && g.size.x > 0) {
                    const Texture* tex = font->atlas().page(g.page).get();
                    // Only the last batch is extended. A change of atlas page or of the on-top
                    // flag starts a new one, even if an earlier batch matches, which keeps the
                    // labels in the order they were gathered.
                    if (textBatches.empty() || textBatches.back().texture != tex ||
                        textBatches.back().onTop != tm->alwaysOnTop)
                        textBatches.push_back({tex, static_cast<int>(textData.size()), 0, tm->alwaysOnTop});
                    float x0 = penX + g.offset.x, x1 = x0 + g.size.x;
                    float y0 = penY + g.offset.y, y1 = y0 + g.size.y;
                    auto corner = [&](float x, float y, float u, float v) {
                        // Layout y grows downwards while the camera's up axis points upwards,
                        // hence the minus.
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
    // Leaves before any state is changed, so there is nothing to restore.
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
        // Set for each batch, since the previous one may have left the test in the other state.
        // Without the depth test a label shows through geometry in front of it.
        if (b.onTop)
            glDisable(GL_DEPTH_TEST);
        else
            glEnable(GL_DEPTH_TEST);
        bindTexture(b.texture, 0);
        drawQuads(b.firstVertex, b.vertexCount, &Impl::pointTextAttributes);
    }
    // The last batch may have switched the depth test off, so it is turned on again whatever was
    // drawn.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace nc
