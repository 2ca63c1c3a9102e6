#pragma once

#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <string>

namespace nc {

class Texture;

// Surface look shared by many meshes. "_Color" tints the vertex colours, so
// repainting a car is one property change.
class Material {
public:
    explicit Material(std::string name = "Material", Color color = {}) : name_(std::move(name)) {
        colors_["_Color"] = color;
    }

    const std::string& name() const { return name_; }
    Color color() const { return getColor("_Color"); }
    void setColor(const Color& c) { setColor("_Color", c); }
    Color getColor(const std::string& property) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? Color{} : it->second;
    }
    void setColor(const std::string& property, const Color& c) { colors_[property] = c; }
    float getFloat(const std::string& property, float fallback = 0) const {
        auto it = floats_.find(property);
        return it == floats_.end() ? fallback : it->second;
    }
    void setFloat(const std::string& property, float v) { floats_[property] = v; }

    std::shared_ptr<Texture> texture;
    bool unlit = false;       // emissive: neon, lit windows, sky, flames
    bool transparent = false; // blended after opaque geometry
    bool additive = false;    // with transparent: adds its light instead of covering (flames)
    float glossiness = 0.0f;  // 0 matte .. 1 glossy (paint, wet asphalt)
    // Car paint: a clear coat that shows a sun highlight, the sky along the
    // silhouette and a faint sky tint on every quality level, so even a black
    // body shows its shape. glossiness sharpens the highlight. Ignored when
    // unlit.
    bool clearCoat = false;

private:
    std::string name_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
};

} // namespace nc
