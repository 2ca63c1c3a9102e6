#pragma once

#include <memory>
#include <string>
#include <vector>

namespace nc::ui {
struct Sprite;
}

namespace nc {

// Sprites by name, and the resource folders that hold named sprites (the
// translator's replacement pictures). Content registers them while it
// builds; nothing is read from disk. Main thread only.
class SpriteLibrary {
public:
    // Names a sprite (the name a replacement picture is found by).
    static void setName(const std::shared_ptr<ui::Sprite>& sprite, const std::string& name);
    // The sprite's name; empty for an unnamed one.
    static std::string nameOf(const ui::Sprite* sprite);

    // Names the sprite and adds it to a folder (after what the folder holds).
    static void add(const std::string& folder, const std::string& name, std::shared_ptr<ui::Sprite> sprite);
    // Every sprite of a folder, in the order added; empty for an unknown folder.
    static std::vector<std::shared_ptr<ui::Sprite>> loadAll(const std::string& folder);

    // Forgets every name and folder.
    static void clear();
};

} // namespace nc
