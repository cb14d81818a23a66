#pragma once
#include "engine/ui/Selectable.h"

namespace engine {

/// A value between minValue and maxValue set by pressing or dragging along the slider. The fill
/// rectangle is stretched to the value and the handle placed at it (both by their anchors,
/// inside their parents). onValueChanged fires whenever the value changes.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight,
                           RightToLeft,
                           BottomToTop,
                           TopToBottom };

    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    void Read(Fields& f) override;
    void Awake() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

    float value() const { return value_; }
    /// Clamps (and rounds with wholeNumbers), then notifies when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as a fraction of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

private:
    float Clean(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 canvasPoint);
    float value_ = 0.0f;
};

}  // namespace engine
