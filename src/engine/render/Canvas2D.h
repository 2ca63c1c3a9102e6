#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace nc {

class Font;
class Texture;

// A rectangle in canvas units: x, y of the top-left corner, y downward.
struct Rect2D {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// The 2D layer drawn over the 3D scene each frame: coloured and textured
// quads and text, in screen pixels (origin top-left, y down) after the
// current transform. Commands queue up during the frame and the renderer
// draws them in order after the scene's image effects, then clears the list.
//
// Typical use from a GUI: setTransform(scale to the reference canvas), then
// fillRect / drawTexture / drawText, with pushClip / popClip around groups.
// Textures and fonts passed in must live until the end of the frame.
class Canvas2D {
public:
    struct Vertex {
        Vec2 position; // pixels
        Vec2 uv;
        uint32_t color; // RGBA8, r in the lowest byte
    };
    // A run of quads with one texture and one clip rectangle.
    struct Batch {
        const Texture* texture; // null: plain colour
        int firstVertex;
        int vertexCount;                         // four per quad
        int clipX, clipY, clipWidth, clipHeight; // pixels, top-left origin
    };

    // Starts a frame on a target of this size in pixels: clears the queue,
    // the clip stack and the transform.
    void begin(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Canvas units to pixels (only x and y of the result are used).
    void setTransform(const Mat4& m);
    const Mat4& transform() const { return transform_; }

    // Clips what follows to a rectangle (in the current transform's units),
    // inside the enclosing clip; popClip restores the enclosing one.
    void pushClip(const Rect2D& r);
    void popClip();
    int clipDepth() const { return static_cast<int>(clips_.size()) - 1; }

    void fillRect(const Rect2D& r, const Color& color);
    // `uv` selects part of the texture: (0,0) top-left, (1,1) bottom-right.
    void drawTexture(const Texture& texture, const Rect2D& r, const Color& tint = {},
                     const Rect2D& uv = {0.0f, 0.0f, 1.0f, 1.0f});
    // A general quad, corners clockwise from the top-left in canvas units.
    void drawQuad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color, const Texture* texture);
    // UTF-8 text with its first line's top-left at `topLeft`, `size` the
    // pixel size in canvas units; '\n' starts a new line. Glyphs are
    // rasterised at the size they end up on screen. Italic slants the glyphs.
    void drawText(Font& font, std::string_view text, const Vec2& topLeft, float size, const Color& color,
                  bool italic = false);
    // Width and height of text at `size`, in canvas units.
    Vec2 measureText(Font& font, std::string_view text, float size) const;

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    int quadCount() const { return static_cast<int>(vertices_.size() / 4); }
    void clear();

private:
    struct Clip {
        int x, y, w, h;
    };
    Vec2 apply(const Vec2& p) const;
    void addQuad(const Vec2 (&pixels)[4], const Vec2 (&uvs)[4], uint32_t color, const Texture* texture);
    float rasterScale() const;

    int width_ = 800;
    int height_ = 480;
    Mat4 transform_{1.0f};
    std::vector<Clip> clips_{Clip{0, 0, 800, 480}};
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
};

// Packs a colour as RGBA8 with r in the lowest byte.
uint32_t packColor(const Color& c);

} // namespace nc
