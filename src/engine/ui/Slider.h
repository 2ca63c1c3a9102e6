#pragma once

#include "engine/ui/Widget.h"

#include <functional>

namespace nc::ui {

class Image;

// A value between minValue and maxValue set by pressing or dragging along
// the slider from left (min) to right (max). The fill image's fill amount
// and the handle's place follow the value. The handle takes presses too,
// also where it stands out past the bar's ends; grabbed there, the value
// follows the drag without first jumping under the pointer.
class Slider : public Widget {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Image* fill = nullptr;                         // a Filled image: fillAmount = normalised value
    Widget* handle = nullptr;                      // a child widget centred on the value along x
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f}; // the fill's colour while not interactable
    std::function<void(float)> onValueChanged;

    Slider() { raycastTarget = true; }

    float value() const { return value_; }
    // Clamped to the range (and rounded for whole numbers); tells
    // onValueChanged only when it changed and `notify`.
    void setValue(float value, bool notify = true);
    float normalizedValue() const;
    void setNormalizedValue(float t, bool notify = true);

    void refresh() override;
    bool handlesPointer() const override { return true; }
    bool acceptsPointer() const override { return interactable; }
    void pointerDown(Vec2 point) override;
    void pointerDrag(Vec2 point) override;

private:
    void setFromPoint(Vec2 point);
    float value_ = 0;
    float grabOffset_ = 0; // pointer x minus the value's place, when the handle was grabbed
    Color fillColor_{1, 1, 1, 1};
    bool fillColorKept_ = false;
};

} // namespace nc::ui
