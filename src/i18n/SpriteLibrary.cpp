/*
 * Keeps two process-wide tables: names looked up by sprite address, and folders that own their
 * sprites. add fills both, while setName alone does not keep a sprite alive. A named sprite that
 * dies leaves a stale entry behind, which nameOf ignores and the next setName sweeps out.
 */
#include "i18n/SpriteLibrary.h"

#include "engine/ui/Sprite.h"

#include <map>
#include <utility>

namespace nc {

namespace {

struct Library {
    // The weak pointer tells a live sprite from a new one at a freed address.
    std::map<const ui::Sprite*, std::pair<std::weak_ptr<ui::Sprite>, std::string>> names;
    std::map<std::string, std::vector<std::shared_ptr<ui::Sprite>>> folders;
};

Library& library() {
    static Library l;
    return l;
}

} // namespace

void SpriteLibrary::setName(const std::shared_ptr<ui::Sprite>& sprite, const std::string& name) {
    if (!sprite) return;
    auto& names = library().names;
    std::erase_if(names, [](const auto& entry) { return entry.second.first.expired(); });
    // Naming a sprite again replaces its old name.
    names[sprite.get()] = {sprite, name};
}

std::string SpriteLibrary::nameOf(const ui::Sprite* sprite) {
    if (!sprite) return {};
    auto& names = library().names;
    auto it = names.find(sprite);
    if (it == names.end()) return {};
    std::shared_ptr<ui::Sprite> live = it->second.first.lock();
    if (live.get() != sprite) return {};
    return it->second.second;
}

void SpriteLibrary::add(const std::string& folder, const std::string& name,
                        std::shared_ptr<ui::Sprite> sprite) {
    if (!sprite) return;
    // Must come before the move below, which empties `sprite`.
    setName(sprite, name);
    library().folders[folder].push_back(std::move(sprite));
}

std::vector<std::shared_ptr<ui::Sprite>> SpriteLibrary::loadAll(const std::string& folder) {
    auto& folders = library().folders;
    auto it = folders.find(folder);
    // Returns a copy of the list, so a later add or clear leaves the caller's one unchanged.
    return it == folders.end() ? std::vector<std::shared_ptr<ui::Sprite>>{} : it->second;
}

void SpriteLibrary::clear() {
    library() = Library{};
}

} // namespace nc
