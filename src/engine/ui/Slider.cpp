/*
 * Turns pointer positions into a value within the range and shows it through the fill and the
 * handle. Presses and drags pass through setFromPoint and setNormalizedValue to setValue, which
 * stores the value; refresh then copies it to the widgets.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace nc::ui {

void Slider::setValue(float v, bool notify) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // clamp would let NaN through.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    if (notify && onValueChanged) {
        // The copy keeps the running function alive if it replaces onValueChanged.
        auto action = onValueChanged;
        action(v);
    }
}

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    // Also works for a reversed range: from 10 to 0, the value 4 gives -6 / -10 = 0.6.
    return span == 0 ? 0.0f : std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t, bool notify) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f), notify);
}

void Slider::refresh() {
    float t = normalizedValue();
    if (fill) {
        // The fill's own colour is saved once; tinting the tinted colour would darken it at each
        // refresh.
        if (!fillColorKept_) {
            fillColor_ = fill->color;
            fillColorKept_ = true;
        }
        fill->fillAmount = t;
        fill->color = interactable ? fillColor_
                                   : Color{fillColor_.r * disabledTint.r, fillColor_.g * disabledTint.g,
                                           fillColor_.b * disabledTint.b, fillColor_.a * disabledTint.a};
    }
    if (handle) {
        handle->rect.x = t * canvasRect().width - handle->rect.width * 0.5f;
        // Presses on the handle come to the slider, also where it stands out past the bar.
        handle->raycastTarget = true;
    }
}

void Slider::pointerDown(Vec2 point) {
    grabOffset_ = 0;
    if (handle && handle->isActiveAndEnabled()) {
        const Rect2D& h = handle->canvasRect();
        if (point.x >= h.x && point.x < h.x + h.width && point.y >= h.y && point.y < h.y + h.height) {
            const Rect2D& r = canvasRect();
            // With the value's place at 200, a grab at 206 keeps 6, so a drag to 216 sets the
            // value for 210.
            grabOffset_ = point.x - (r.x + normalizedValue() * r.width);
            return;
        }
    }
    setFromPoint(point);
}

void Slider::pointerDrag(Vec2 point) {
    setFromPoint(Vec2(point.x - grabOffset_, point.y));
}

void Slider::setFromPoint(Vec2 point) {
    const Rect2D& r = canvasRect();
    if (r.width <= 0) return;
    setNormalizedValue((point.x - r.x) / r.width);
}

} // namespace nc::ui
