#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nc {

// Packs small coverage bitmaps (glyphs) into Alpha8 texture pages, shelf by
// shelf; a new page is added when one is full. Pages keep their place, so a
// glyph's page and uvs stay valid for the life of the atlas.
class GlyphAtlas {
public:
    static constexpr int ATLAS_PAGE_SIZE = 1024;
    static constexpr int PADDING = 1;

    struct Slot {
        int page = 0;
        int x = 0;
        int y = 0;
    };

    // Copies a w × h bitmap (rows `pitch` bytes apart) into a free slot.
    // False when it is larger than a page.
    bool insert(int w, int h, const uint8_t* coverage, int pitch, Slot& slot);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::shared_ptr<Texture>& page(int index) const { return pages_[index].texture; }

private:
    struct Page {
        std::shared_ptr<Texture> texture;
        int shelfX = PADDING;
        int shelfY = PADDING;
        int shelfHeight = 0;
    };
    std::vector<Page> pages_;
};

} // namespace nc
