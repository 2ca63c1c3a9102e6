#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nc {

// An image kept on the CPU (row 0 at the top) and uploaded by the renderer on
// first use and again after markDirty(). Works without a window: headless
// runs keep the pixels and never upload.
class Texture {
public:
    enum class Format {
        RGBA8,  // 4 bytes a pixel
        Alpha8, // 1 byte a pixel of coverage; samples as white with that alpha (glyphs)
    };

    // A cleared (transparent black) image; sizes are clamped to 1..8192.
    Texture(int width, int height, Format format = Format::RGBA8);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Copies width × height RGBA8 pixels, rows top to bottom.
    static std::shared_ptr<Texture> fromPixels(int width, int height, const uint8_t* rgba);
    // Reads a PNG file; null (logged) when it cannot be read.
    static std::shared_ptr<Texture> loadPng(const std::string& path);
    // Writes the pixels as PNG (Alpha8 as white with alpha); false (logged) on failure.
    bool savePng(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    int bytesPerPixel() const { return format_ == Format::RGBA8 ? 4 : 1; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void setPixel(int x, int y, const Color& c);
    Color getPixel(int x, int y) const;
    void fill(const Color& c);
    // Call after changing pixels so the renderer uploads them again.
    void markDirty() { revision_++; }
    int revision() const { return revision_; }

    bool smooth = true;  // bilinear filtering, else nearest
    bool repeat = false; // wrap uvs outside 0..1, else clamp

    // The renderer's handle; kept here so a texture needs no lookup per draw.
    struct GpuState {
        unsigned handle = 0;
        int revision = -1;
        unsigned context = 0; // which renderer context the handle belongs to
    };
    mutable GpuState gpu;
    // Called with the GPU state of each destroyed texture that had a handle;
    // set by the renderer while its context lives.
    static void (*releaseHook)(const GpuState& state);

private:
    int width_;
    int height_;
    Format format_;
    std::vector<uint8_t> pixels_;
    int revision_ = 0;
};

// PNG helpers on RGBA8 rows (top to bottom, `stride` bytes apart). They log
// and return false on failure.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, int stride);
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

} // namespace nc
