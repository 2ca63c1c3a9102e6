#include "frontend/SceneLoader.h"

#include "data/ProfileManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "frontend/SceneFlow.h"

namespace nc {

SceneLoader* SceneLoader::get() {
    if (!Engine::exists()) return nullptr;
    GameObject* o = Engine::instance().scenes().persistentScene().find(OBJECT_NAME);
    return o ? o->getComponent<SceneLoader>() : nullptr;
}

void SceneLoader::start() {
    if (!scene.empty()) SceneFlow::loadImmediately(scene);
    // Loads here are built whole in one step: there is no background
    // priority to raise and no automatic layout pass to switch off.
    ProfileManager::init();
}

void SceneLoader::onGUI() {
    if (Engine::instance().scenes().isLoading()) cover();
}

bool SceneLoader::covering() const {
    Scene* active = Engine::instance().scenes().activeScene();
    return active && active->find(PICTURE_NAME);
}

void SceneLoader::cover() {
    Scene* active = Engine::instance().scenes().activeScene();
    if (!active || !loading || covering()) return;
    // A root made last is drawn last: over the screen and its windows.
    GameObject* o = active->createObject(PICTURE_NAME, nullptr);
    ui::Image* picture = o->addComponent<ui::Image>();
    picture->fillParent = true;
    picture->sprite = ui::Sprite::create(loading);
    picture->raycastTarget = true; // a scene on its way out takes no more presses
    ui::Text* caption = GameObject::create("Caption", o)->addComponent<ui::Text>();
    caption->rect = Rect2D{200, 400, 400, 40};
    caption->text = localise ? localise("LOADING") : "LOADING";
    caption->fontSize = 24;
    caption->color = Color{0.95f, 0.97f, 1.0f, 1.0f};
    caption->shadowColor = Color{0, 0, 0, 0.6f};
}

} // namespace nc
