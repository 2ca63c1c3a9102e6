#pragma once

namespace nc {
class GameObject;
class LanguageManager;
} // namespace nc

namespace nc::content {

// Puts a scene's texts into the player's language: makes the process
// translator the first time (it then lives across scenes) and adds a
// TranslateObject to `canvas`, which translates everything below it when
// the scene starts. Call last while building the scene, after the screens
// that fill their texts when they start, so they are filled before the pass.
//
//   GameObject* canvas = GameObject::create("Canvas");
//   ... build the screen under canvas ...
//   content::placeTranslator(canvas);
LanguageManager* placeTranslator(GameObject* canvas);
// For a window built hidden that opens later (the race's result and pause
// windows): translates it each time it opens, at the moment it opens. A
// TranslateObject would only start in the frame after, so the frame that
// opens the window would draw it in English.
LanguageManager* placeWindowTranslator(GameObject* window);
// The process translator, made the first time; for scenes that put single
// texts into the player's language themselves.
LanguageManager* processTranslator();

} // namespace nc::content
