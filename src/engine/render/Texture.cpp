/*
 * Keeps images in memory as rows of bytes, converts pixels between those bytes and float colours,
 * and moves images to and from PNG through libpng. loadPng() runs readPng() and then fromPixels(),
 * while savePng() widens one-byte coverage to RGBA before handing over to writePng(). Nothing here
 * uploads to the GPU or raises the revision, so code that edits pixels has to call markDirty()
 * afterwards. On destruction the GPU handle goes out through releaseHook, since this code makes no
 * GL calls itself.
 */
#include "engine/render/Texture.h"

#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <png.h>
#include <string_view>

namespace nc {

void (*Texture::releaseHook)(const GpuState&) = nullptr;

namespace {
uint8_t toByte(float v) {
    // Adding 0.5 before the cut rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
    // 255.5, cut to 255.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

Texture::Texture(int width, int height, Format format)
    : width_(std::clamp(width, 1, 8192)), height_(std::clamp(height, 1, 8192)), format_(format) {
    // Sized from the clamped members, not the arguments: a request for 0 x 10000 becomes 1 x 8192.
    pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
}

Texture::~Texture() {
    if (gpu.handle && releaseHook) releaseHook(gpu);
}

// A size that the constructor had to clamp no longer matches the caller's buffer, so nothing is
// copied then. Null pixels give a blank image with no warning.
std::shared_ptr<Texture> Texture::fromPixels(int width, int height, const uint8_t* rgba) {
    auto t = std::make_shared<Texture>(width, height);
    if (rgba && t->width() == width && t->height() == height)
        std::memcpy(t->pixels_.data(), rgba, t->pixels_.size());
    else if (rgba)
        Log::warning("Texture::fromPixels: size " + std::to_string(width) + "x" + std::to_string(height) +
                     " out of range, image left blank");
    return t;
}

std::shared_ptr<Texture> Texture::loadPng(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!readPng(path, w, h, rgba)) return nullptr;
    return fromPixels(w, h, rgba.data());
}

bool Texture::savePng(const std::string& path) const {
    if (format_ == Format::RGBA8) return writePng(path, width_, height_, pixels_.data(), width_ * 4);
    std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4, 255);
    // Alpha8 has one byte a pixel, so i is also the pixel index; red, green and blue keep the 255
    // set above.
    for (size_t i = 0; i < pixels_.size(); ++i)
        rgba[i * 4 + 3] = pixels_[i];
    return writePng(path, width_, height_, rgba.data(), width_ * 4);
}

void Texture::setPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Rows are packed without padding: at width 10, pixel (3, 2) is number 23, which is byte 92 in
    // RGBA8 and byte 23 in Alpha8.
    size_t i = (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
    if (format_ == Format::Alpha8) {
        pixels_[i] = toByte(c.a);
        return;
    }
    pixels_[i] = toByte(c.r);
    pixels_[i + 1] = toByte(c.g);
    pixels_[i + 2] = toByte(c.b);
    pixels_[i + 3] = toByte(c.a);
}

Color Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color{0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
    if (format_ == Format::Alpha8) return Color{1, 1, 1, pixels_[i] / 255.0f};
    return Color{pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f,
                 pixels_[i + 3] / 255.0f};
}

void Texture::fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            setPixel(x, y, c);
}

bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, int stride) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::error("Cannot write PNG " + path + ": empty image");
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Encoded in memory and then written in place: a failed write leaves the
    // target alone (a device node is never removed) and is always reported.
    png_alloc_size_t size = 0;
    // With no buffer given, this pass only measures how many bytes the encoded file takes.
    if (!png_image_write_get_memory_size(image, size, 0, rgba, stride, nullptr)) {
        Log::error("Cannot write PNG " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba, stride, nullptr)) {
        Log::error("Cannot write PNG " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    std::string error;
    // The second pass sets size to the bytes it really wrote, so size bounds the output rather
    // than bytes.size().
    if (!writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), size), error)) {
        Log::error("Cannot write PNG " + path + ": " + error);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        Log::error("Cannot read PNG " + path + ": " + image.message);
        return false;
    }
    // The same limit as the Texture constructor, so an image accepted here is never clamped in
    // loadPng().
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
        Log::error("Cannot read PNG " + path + ": unsupported size");
        png_image_free(&image);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer from it; libpng converts other
    // colour types to RGBA.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        Log::error("Cannot read PNG " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

} // namespace nc
