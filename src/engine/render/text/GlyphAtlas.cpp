/*
 * Packs glyph bitmaps into square one-byte-per-texel pages, left to right along shelves as tall as
 * their tallest glyph. Only the last page takes new glyphs; when it has no room another is
 * started.
 */
#include "engine/render/text/GlyphAtlas.h"

#include <cstring>

namespace nc {

bool GlyphAtlas::insert(int w, int h, const uint8_t* coverage, int pitch, Slot& slot) {
    if (w < 0 || h < 0 || w > ATLAS_PAGE_SIZE - 2 * PADDING || h > ATLAS_PAGE_SIZE - 2 * PADDING)
        return false;
    // Moves the page's cursor to a new shelf when the row is full, so it is more than a test. A
    // new page skips it, as the size limit above has already refused oversized glyphs.
    auto fits = [&](Page& p) {
        if (p.shelfX + w + PADDING > ATLAS_PAGE_SIZE) {
            // Next shelf.
            p.shelfY += p.shelfHeight + PADDING;
            p.shelfX = PADDING;
            p.shelfHeight = 0;
        }
        return p.shelfY + h + PADDING <= ATLAS_PAGE_SIZE;
    };
    if (pages_.empty() || !fits(pages_.back())) {
        Page p;
        p.texture = std::make_shared<Texture>(ATLAS_PAGE_SIZE, ATLAS_PAGE_SIZE, Texture::Format::Alpha8);
        pages_.push_back(std::move(p));
    }
    Page& p = pages_.back();
    slot.page = static_cast<int>(pages_.size()) - 1;
    slot.x = p.shelfX;
    slot.y = p.shelfY;
    std::vector<uint8_t>& px = p.texture->pixels();
    for (int row = 0; row < h; ++row)
        std::memcpy(&px[static_cast<size_t>(slot.y + row) * ATLAS_PAGE_SIZE + slot.x], coverage + row * pitch,
                    w);
    p.shelfX += w + PADDING;
    if (h > p.shelfHeight) p.shelfHeight = h;
    p.texture->markDirty();
    return true;
}

} // namespace nc
