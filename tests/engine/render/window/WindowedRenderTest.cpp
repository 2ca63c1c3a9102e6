// Renders real frames in a window (run under Xvfb; skipped without a display)
// and checks pixels of the screenshot.
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/text/Font.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace nc {
namespace {

struct Rgb {
    int r, g, b;
};

class WindowedRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
        QualitySettings::setQualityLevel(2);
        QualitySettings::setAntiAliasing(2);
        WindowOptions o;
        o.width = 320;
        o.height = 192;
        o.hidden = false;
        renderer = installRenderer(engine, false, o);
        ASSERT_NE(renderer, nullptr);
        if (renderer->isHeadless()) GTEST_SKIP() << "no OpenGL 3.3 window on this display";
        gl = dynamic_cast<GLRenderer*>(renderer);
        ASSERT_NE(gl, nullptr);
    }

    // Ground, a red box at the origin, a sun from above-behind, a sky.
    void buildScene() {
        GameObject* look = GameObject::create("Look");
        settings = look->addComponent<RenderSettings>();
        settings->skyTop = Color{0.1f, 0.2f, 0.9f, 1};
        settings->skyHorizon = Color{0.6f, 0.7f, 0.9f, 1};
        settings->fog = false;
        settings->ambient = Color{0.3f, 0.3f, 0.3f, 1};
        GameObject* sun = GameObject::create("Sun");
        sun->transform().setEulerAngles(Vec3(50, 30, 0));
        sun->addComponent<Light>()->color = Color{1, 1, 1, 1};
        GameObject* ground = GameObject::create("Ground");
        ground->addComponent<MeshRenderer>(primitives::plane(Vec2(200, 200), Color{0.2f, 0.5f, 0.2f, 1}, 4),
                                           std::make_shared<Material>("Ground", Color{1, 1, 1, 1}));
        box = GameObject::create("Box");
        box->transform().setPosition(Vec3(0, 1, 0));
        boxMaterial = std::make_shared<Material>("Paint", Color{1, 1, 1, 1});
        box->addComponent<MeshRenderer>(primitives::box(Vec3(2, 2, 2), Color{0.9f, 0.1f, 0.1f, 1}),
                                        boxMaterial);
        GameObject* camObj = GameObject::create("Camera");
        camObj->transform().setPosition(Vec3(0, 2, -8));
        camObj->transform().lookAt(Vec3(0, 1, 0));
        camera = camObj->addComponent<Camera>();
        camera->isMain = true;
    }

    void TearDown() override {
        EXPECT_EQ(log.count("does not compile"), 0);
        EXPECT_EQ(log.count("does not link"), 0);
        EXPECT_EQ(log.count("OpenGL error"), 0);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(1.0f / 60.0f);
    }

    Rgb pixel(int x, int y) {
        if (pixels.empty()) {
            EXPECT_TRUE(gl->readFrame(pixels, w, h));
        }
        size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    void reread() { pixels.clear(); }
    // Keeps the frame as a PNG when NC_RENDER_SHOT_DIR is set, to look at.
    void keep(const std::string& name) {
        if (const char* dir = std::getenv("NC_RENDER_SHOT_DIR"))
            renderer->saveScreenshot(std::string(dir) + "/" + name + ".png");
    }

    LogCapture log;
    Engine engine;
    Renderer* renderer = nullptr;
    GLRenderer* gl = nullptr;
    RenderSettings* settings = nullptr;
    GameObject* box = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Material> boxMaterial;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
};

TEST_F(WindowedRender, SkyAtTopBoxAtCentreScreenshotMatches) {
    buildScene();
    frames(2);
    EXPECT_EQ(renderer->width(), 320);
    EXPECT_EQ(renderer->height(), 192);
    Rgb top = pixel(160, 2);
    EXPECT_GT(top.b, top.r + 60) << "sky at the top";
    EXPECT_GT(top.b, 150);
    Rgb centre = pixel(160, 96);
    EXPECT_GT(centre.r, 100) << "box at the centre";
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);
    Rgb bottom = pixel(160, 188);
    EXPECT_GT(bottom.g, bottom.r) << "ground at the bottom";
    EXPECT_GT(renderer->stats().drawCalls, 0);

    // The screenshot file holds the same frame.
    std::string dir = std::getenv("NC_RENDER_SHOT_DIR") ? std::getenv("NC_RENDER_SHOT_DIR")
                                                        : std::filesystem::temp_directory_path().string();
    std::string path = dir + "/nc_render_scene.png";
    ASSERT_TRUE(renderer->saveScreenshot(path));
    auto shot = Texture::loadPng(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 320);
    EXPECT_EQ(shot->height(), 192);
    Color c = shot->getPixel(160, 96);
    EXPECT_NEAR(c.r * 255, centre.r, 1.0);
    Color t = shot->getPixel(160, 2);
    EXPECT_NEAR(t.b * 255, top.b, 1.0);
    if (!std::getenv("NC_RENDER_SHOT_DIR")) std::filesystem::remove(path);
}

TEST_F(WindowedRender, MaterialColourTintsAndSunLightsFacesDifferently) {
    buildScene();
    boxMaterial->setColor(Color{0.0f, 1.0f, 0.0f, 1});
    frames(1);
    Rgb centre = pixel(160, 96);
    EXPECT_LT(centre.r, 40) << "red vertex colour times green paint is dark";
    // Unlit shows the colour exactly.
    boxMaterial->setColor(Color{1, 1, 1, 1});
    boxMaterial->unlit = true;
    frames(1);
    reread();
    Rgb unlit = pixel(160, 96);
    EXPECT_NEAR(unlit.r, 230, 3);
    EXPECT_NEAR(unlit.g, 26, 3);
}

// Faces wind clockwise seen from the front: seen from behind they are culled.
TEST_F(WindowedRender, BackFacesAreCulledFrontFacesDrawn) {
    buildScene();
    box->setActive(false);
    GameObject* q = GameObject::create("Quad");
    q->transform().setPosition(Vec3(0, 2, 0));
    auto unlit = std::make_shared<Material>("Q", Color{1, 1, 0, 1});
    unlit->unlit = true;
    q->addComponent<MeshRenderer>(primitives::quad(Vec2(3, 3)), unlit); // faces -z, toward the camera
    frames(1);
    Rgb front = pixel(160, 96);
    EXPECT_GT(front.r, 240);
    EXPECT_GT(front.g, 240);
    EXPECT_LT(front.b, 20);
    // From the other side (+z looking back) the quad is culled.
    camera->transform().setPosition(Vec3(0, 2, 8));
    camera->transform().lookAt(Vec3(0, 2, 0));
    frames(1);
    reread();
    Rgb back = pixel(160, 96);
    EXPECT_FALSE(back.r > 240 && back.g > 240 && back.b < 20) << "the back of the quad is not drawn";
}

TEST_F(WindowedRender, CanvasDrawsOverTheSceneWithClipping) {
    buildScene();
    auto font = Font::defaultFont();
    struct Overlay : Component {
        std::shared_ptr<Font> font;
        void onGUI() override {
            Canvas2D& c = Renderer::get()->canvas();
            c.fillRect(Rect2D{0, 0, 40, 40}, Color{1, 0, 1, 1});
            c.pushClip(Rect2D{300, 0, 10, 10});
            c.fillRect(Rect2D{280, 0, 40, 40}, Color{0, 1, 1, 1}); // only 300..310 shows
            c.popClip();
            c.drawText(*font, "88", Vec2(100, 150), 30, Color{1, 1, 1, 1});
        }
    };
    GameObject::create("Gui")->addComponent<Overlay>()->font = font;
    frames(1);
    Rgb magenta = pixel(20, 20);
    EXPECT_EQ(magenta.r, 255);
    EXPECT_EQ(magenta.g, 0);
    EXPECT_EQ(magenta.b, 255);
    Rgb clipped = pixel(305, 5);
    EXPECT_EQ(clipped.g, 255);
    EXPECT_EQ(clipped.b, 255);
    Rgb outside = pixel(290, 5);
    EXPECT_FALSE(outside.g == 255 && outside.b == 255 && outside.r == 0) << "outside the clip";
    int white = 0;
    for (int y = 150; y < 185; ++y)
        for (int x = 100; x < 140; ++x) {
            Rgb p = pixel(x, y);
            white += p.r > 240 && p.g > 240 && p.b > 240;
        }
    EXPECT_GT(white, 30) << "text pixels";
}

TEST_F(WindowedRender, GlowBrightensAroundBrightObjects) {
    buildScene();
    boxMaterial->unlit = true;
    boxMaterial->setColor(Color{1, 1, 1, 1});
    box->getComponent<MeshRenderer>()->mesh = primitives::box(Vec3(2, 2, 2), Color{1, 1, 1, 1});
    settings->skyTop = settings->skyHorizon = Color{0, 0, 0, 1};
    box->transform().setPosition(Vec3(0, 6, 20)); // against the black sky
    camera->transform().lookAt(Vec3(0, 6, 20));
    frames(1);
    // Just above the box (about 6 pixels tall here): black without glow.
    int y = 96 - 11;
    Rgb before = pixel(160, y);
    auto* glow = camera->gameObject()->addComponent<GlowEffect>();
    glow->threshold = 0.5f;
    glow->intensity = 1.0f;
    glow->blurIterations = 3;
    frames(1);
    reread();
    Rgb after = pixel(160, y);
    keep("glow");
    EXPECT_GT(after.r, before.r + 10) << "glow spreads light past the box";
    glow->setEnabled(false);
    frames(1);
    reread();
    EXPECT_NEAR(pixel(160, y).r, before.r, 2);
}

TEST_F(WindowedRender, MotionBlurBlendsWithThePreviousFrame) {
    buildScene();
    camera->clear = CameraClear::SolidColor;
    box->setActive(false);
    camera->gameObject()->addComponent<MotionBlurEffect>()->blurAmount = 0.5f;
    // The ground fills the lower half; watch the top, which is the clear colour.
    camera->clearColor = Color{1, 0, 0, 1};
    frames(1);
    camera->clearColor = Color{0, 0, 1, 1};
    frames(1);
    Rgb p = pixel(160, 5);
    EXPECT_NEAR(p.r, 128, 6);
    EXPECT_NEAR(p.b, 128, 6);
}

TEST_F(WindowedRender, ParticlesAndTextLabelsDraw) {
    buildScene();
    box->setActive(false);
    settings->skyTop = settings->skyHorizon = Color{0, 0, 0, 1};
    camera->transform().setPosition(Vec3(0, 5, -8));
    camera->transform().lookAt(Vec3(0, 5, 0));
    GameObject* fx = GameObject::create("Burst");
    fx->transform().setPosition(Vec3(-1.5f, 5, 0));
    auto* ps = fx->addComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->burstCount = 1;
    ps->emissionRate = 0;
    ps->startSize = 2.0f;
    ps->endSize = 2.0f;
    ps->startLifetime = 10;
    ps->startColor = ps->endColor = Color{0, 1, 0, 1};
    GameObject* label = GameObject::create("Label");
    label->transform().setPosition(Vec3(1.5f, 5, 0));
    auto* text = label->addComponent<TextMesh>();
    text->text = "3";
    text->characterSize = 2.0f;
    text->color = Color{1, 1, 0, 1};
    frames(2);
    EXPECT_EQ(renderer->stats().particles, 1);
    int green = 0, yellow = 0;
    for (int y = 60; y < 132; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb p = pixel(x, y);
            if (x < 160)
                green += p.g > 150 && p.r < 60;
            else
                yellow += p.r > 150 && p.g > 150 && p.b < 60;
        }
    EXPECT_GT(green, 50) << "additive particle on the left";
    EXPECT_GT(yellow, 20) << "text label on the right";
}

TEST_F(WindowedRender, TexturedAndTransparentMaterials) {
    buildScene();
    // A 2 × 2 checker, nearest filtered: top-left texel green.
    const uint8_t px[] = {0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255};
    auto tex = Texture::fromPixels(2, 2, px);
    tex->smooth = false;
    auto mat = std::make_shared<Material>("Sign", Color{1, 1, 1, 1});
    mat->unlit = true;
    mat->texture = tex;
    GameObject* sign = GameObject::create("Sign");
    sign->transform().setPosition(Vec3(0, 1, -3)); // in front of the box
    sign->addComponent<MeshRenderer>(primitives::quad(Vec2(2, 2)), mat);
    frames(1);
    // The quad's top-left (as seen) is uv (0, 0).
    Rgb topLeft = pixel(140, 85), topRight = pixel(180, 85);
    EXPECT_GT(topLeft.g, 200);
    EXPECT_LT(topLeft.b, 50);
    EXPECT_GT(topRight.b, 200);
    // Half-transparent white over the red box: pink, drawn after the box.
    mat->texture = nullptr;
    mat->transparent = true;
    mat->setColor(Color{1, 1, 1, 0.5f});
    frames(1);
    reread();
    Rgb mixed = pixel(160, 96);
    EXPECT_GT(mixed.r, 180);
    EXPECT_GT(mixed.g, 90);
    EXPECT_LT(mixed.g, 170);
}

// Fire over the red box: its blue is added to the red, which stays as bright
// as it was; blended the same colour would have covered half of it.
TEST_F(WindowedRender, AdditiveMaterialsOnlyAddLight) {
    buildScene();
    frames(1);
    const Rgb box = pixel(160, 96);
    ASSERT_GT(box.r, 120);
    auto mat = std::make_shared<Material>("Flame", Color{0, 0, 1, 0.5f});
    mat->unlit = true;
    mat->transparent = true;
    mat->additive = true;
    GameObject* flame = GameObject::create("Flame");
    flame->transform().setPosition(Vec3(0, 1, -3)); // in front of the box
    flame->addComponent<MeshRenderer>(primitives::quad(Vec2(2, 2)), mat);
    frames(1);
    reread();
    const Rgb lit = pixel(160, 96);
    EXPECT_GE(lit.r, box.r - 3);
    EXPECT_GT(lit.b, box.b + 90);
}

// The race's close-up: the main camera off, another camera draws alone; with
// both on, the later one (higher depth) draws over the main one.
TEST_F(WindowedRender, OtherCamerasDrawWhenTheMainOneIsOffAndInDepthOrder) {
    buildScene();
    GameObject* closeObj = GameObject::create("CloseUp");
    closeObj->transform().setPosition(Vec3(0, 30, 0));
    closeObj->transform().lookAt(Vec3(0, 0, 0.01f)); // straight down at the box top
    auto* closeUp = closeObj->addComponent<Camera>();
    closeUp->depth = 1;
    closeUp->fieldOfView = 20;
    camera->setEnabled(false);
    frames(1);
    Rgb top = pixel(160, 2);
    EXPECT_GT(top.g, top.b) << "looking down: ground, not sky";
    EXPECT_EQ(renderer->stats().cameras, 1);
    camera->setEnabled(true);
    frames(1);
    reread();
    EXPECT_EQ(renderer->stats().cameras, 2);
    Rgb again = pixel(160, 2);
    EXPECT_GT(again.g, again.b) << "the close-up draws last, over the main camera";
}

TEST_F(WindowedRender, ShadowsAndAntiAliasingLevelsRender) {
    buildScene();
    boxMaterial->glossiness = 0.8f; // the glossy variant on the expensive levels
    for (int level : {0, 3, 5}) {
        QualitySettings::setQualityLevel(level);
        QualitySettings::setAntiAliasing(level == 3 ? 4 : 0);
        frames(1);
        reread();
        Rgb centre = pixel(160, 96);
        EXPECT_GT(centre.r, 100) << QualitySettings::names()[level];
        EXPECT_LT(centre.g, 60) << QualitySettings::names()[level];
    }
    QualitySettings::setQualityLevel(2);
}

// A smooth sphere of radius r around the origin: the shape on which a
// highlight and a rim can be seen whatever the light.
std::shared_ptr<Mesh> sphere(float r, const Color& color) {
    auto m = std::make_shared<Mesh>();
    const int rings = 24, segments = 48;
    for (int i = 0; i <= rings; ++i) {
        float lat = math::PI * (static_cast<float>(i) / rings - 0.5f);
        for (int k = 0; k <= segments; ++k) {
            float lon = 2.0f * math::PI * static_cast<float>(k) / segments;
            Vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            m->positions.push_back(n * r);
            m->normals.push_back(n);
            m->colors.emplace_back(color.r, color.g, color.b, 1.0f);
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int k = 0; k < segments; ++k) {
            uint32_t a = static_cast<uint32_t>(i * (segments + 1) + k), b = a + segments + 1;
            // Clockwise seen from outside.
            m->indices.insert(m->indices.end(), {a, b + 1, a + 1, a, b, b + 1});
        }
    return m;
}

// Paint with a clear coat on a sphere against the blue sky: a black one is
// not a flat black disc on any level (the cheapest included): it shows the
// sun as a highlight and the sky along its outline; a white one keeps its
// shape instead of burning out to one white disc.
TEST_F(WindowedRender, ClearCoatPaintShowsHighlightAndSkyRimInBlackAndDoesNotBurnOutInWhite) {
    buildScene();
    settings->ambient = Color{0.45f, 0.45f, 0.45f, 1};
    auto* body = box->getComponent<MeshRenderer>();
    body->mesh = sphere(1.6f, Color{1, 1, 1, 1});
    box->transform().setPosition(Vec3(0, 1.6f, 0));
    // Which pixels the sphere covers: drawn unlit white first.
    boxMaterial->unlit = true;
    boxMaterial->setColor(Color{1, 1, 1, 1});
    frames(1);
    std::vector<std::pair<int, int>> inside;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb p = pixel(x, y);
            if (p.r > 250 && p.g > 250 && p.b > 250) inside.emplace_back(x, y);
        }
    ASSERT_GT(inside.size(), 2000u);
    boxMaterial->unlit = false;
    boxMaterial->glossiness = 0.8f;

    struct Look {
        int brightest = 0; // the highest channel of any pixel
        int shaped = 0;    // pixels whose highest channel is above 40
        int bluish = 0;    // pixels clearly bluer than red: the sky in the coat
        int burnt = 0;     // pure white pixels
    };
    auto look = [&](const Color& paint, bool coat, int level) {
        boxMaterial->setColor(paint);
        boxMaterial->clearCoat = coat;
        QualitySettings::setQualityLevel(level);
        frames(1);
        reread();
        Look l;
        for (auto [x, y] : inside) {
            Rgb p = pixel(x, y);
            int hi = std::max({p.r, p.g, p.b});
            l.brightest = std::max(l.brightest, hi);
            l.shaped += hi > 40;
            l.bluish += p.b > p.r + 30;
            l.burnt += p.r > 250 && p.g > 250 && p.b > 250;
        }
        return l;
    };
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    Look flat = look(black, false, 0);
    EXPECT_LT(flat.brightest, 20) << "without the coat black paint is flat black";
    int n = static_cast<int>(inside.size());
    for (int level : {0, 2, 5}) {
        const std::string name = QualitySettings::names()[level];
        Look l = look(black, true, level);
        keep("clearcoat_black_" + name);
        EXPECT_GT(l.brightest, 180) << name << ": the sun's highlight";
        EXPECT_GT(l.shaped, n / 8) << name << ": the body shows its shape";
        EXPECT_GT(l.bluish, n / 20) << name << ": the sky along the outline";
        EXPECT_LT(l.shaped, n * 9 / 10) << name << ": still a black body, face on it stays dark";
        Look w = look(white, true, level);
        keep("clearcoat_white_" + name);
        EXPECT_LT(w.burnt, n / 12) << name << ": white paint keeps its shading";
    }
    Look plainWhite = look(white, false, 0);
    EXPECT_GT(plainWhite.burnt, n / 4) << "the light in this scene would burn out plain white paint";
    QualitySettings::setQualityLevel(2);
}

// The box is 8 m from the camera (7 m to its nearest face).
TEST_F(WindowedRender, DetailBeyondItsCullDistanceIsLeftOutScaledByTheQualityLevel) {
    buildScene();
    auto* r = box->getComponent<MeshRenderer>();
    struct Case {
        float cullDistance;
        int level; // Simple scales by 1, Fantastic by 4
        bool drawn;
    };
    for (const Case& c : {Case{0, 2, true}, Case{20, 2, true}, Case{5, 2, false}, Case{5, 5, true}}) {
        r->cullDistance = c.cullDistance;
        QualitySettings::setQualityLevel(c.level);
        frames(1);
        reread();
        Rgb centre = pixel(160, 96);
        EXPECT_EQ(centre.r > 100 && centre.g < 60, c.drawn) << c.cullDistance << " m on level " << c.level;
    }
    QualitySettings::setQualityLevel(2);
}

// The far level of detail stands in from its distance on, scaled by the
// quality level like the cull distance; the cull distance still ends both.
TEST_F(WindowedRender, FarLevelOfDetailReplacesTheMeshFromItsDistanceScaledByTheQualityLevel) {
    buildScene();
    boxMaterial->unlit = true;
    auto* r = box->getComponent<MeshRenderer>();
    r->lodMesh = primitives::box(Vec3(2, 2, 2), Color{0.1f, 0.2f, 0.9f, 1});
    struct Case {
        float lodDistance, cullDistance;
        int level; // Simple scales by 1, Fantastic by 4
        const char* seen;
    };
    for (const Case& c : {Case{0, 0, 2, "near"}, Case{20, 0, 2, "near"}, Case{5, 0, 2, "far"},
                          Case{5, 0, 5, "near"}, Case{3, 5, 2, "none"}, Case{3, 20, 2, "far"}}) {
        r->lodDistance = c.lodDistance;
        r->cullDistance = c.cullDistance;
        QualitySettings::setQualityLevel(c.level);
        frames(1);
        reread();
        Rgb p = pixel(160, 96);
        const char* seen = p.r > 180 && p.b < 60 ? "near" : p.b > 180 && p.r < 60 ? "far" : "none";
        EXPECT_STREQ(seen, c.seen) << "lod " << c.lodDistance << " m, cull " << c.cullDistance << " m, level "
                                   << c.level;
    }
    QualitySettings::setQualityLevel(2);
}

// A big merged mesh is culled cell by cell: its near part stays, its far part goes.
TEST_F(WindowedRender, CellsOfABigMeshAreJudgedOneByOne) {
    buildScene();
    box->setActive(false);
    auto mesh = std::make_shared<Mesh>();
    // Many stacked quads facing the camera: one pile 8 m away left of centre,
    // one 60 m away right of centre (both appear at the same size).
    for (int i = 0; i < 1200; ++i) {
        bool far = i % 2 == 1;
        float z = far ? 60.0f : 0.0f, k = far ? 8.5f : 1.0f, x = far ? 2.4f * k : -2.4f;
        primitives::addQuad(*mesh, Vec3(x - 0.5f * k, 2 - 0.5f * k, z), Vec3(x - 0.5f * k, 2 + 0.5f * k, z),
                            Vec3(x + 0.5f * k, 2 + 0.5f * k, z), Vec3(x + 0.5f * k, 2 - 0.5f * k, z),
                            Vec4(1, 1, 0, 1));
    }
    auto unlit = std::make_shared<Material>("Piles", Color{1, 1, 1, 1});
    unlit->unlit = true;
    camera->transform().setPosition(Vec3(0, 2, -8));
    camera->transform().lookAt(Vec3(0, 2, 0));
    auto* piles = GameObject::create("Piles")->addComponent<MeshRenderer>(mesh, unlit);
    auto yellow = [&](int x) {
        Rgb p = pixel(x, 96);
        return p.r > 200 && p.g > 200 && p.b < 60;
    };
    frames(1);
    EXPECT_TRUE(yellow(160 - 50)) << "near pile";
    EXPECT_TRUE(yellow(160 + 50)) << "far pile";
    piles->cullDistance = 30;
    frames(1);
    reread();
    EXPECT_TRUE(yellow(160 - 50)) << "near pile within 30 m";
    EXPECT_FALSE(yellow(160 + 50)) << "far pile beyond 30 m";
}

TEST_F(WindowedRender, NoCameraGivesABlackFrameAndResizeRebuildsTargets) {
    frames(1);
    Rgb p = pixel(10, 10);
    EXPECT_EQ(p.r + p.g + p.b, 0);
    renderer->window()->setSize(200, 120);
    // The window system reports the new size through events.
    for (int i = 0; i < 20 && renderer->window()->width() != 200; ++i) {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
    buildScene();
    frames(3);
    reread();
    Rgb sky = pixel(100, 2);
    EXPECT_GT(sky.b, 150);
    EXPECT_EQ(renderer->width(), 200);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 120);
}

} // namespace
} // namespace nc
