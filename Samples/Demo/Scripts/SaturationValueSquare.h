#pragma once
// Demo.SaturationValueSquare: the colour picker's square of every saturation (x) and value (y) at
// the model's hue, drawn into a raw image and kept in step with a box slider both ways. The
// texture is made anew only when the hue changes. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/HsvColorModel.h"

namespace Managed::VorunEngine
{
struct RectTransform;
}
namespace Managed::VorunEngine::UI
{
struct RawImage;
}

namespace Managed::Demo
{
struct BoxSlider;

struct SaturationValueSquare : VorunEngine::MonoBehaviour
{
    HsvColorModel* colourModel;
    BoxSlider* slider;
    VorunEngine::UI::RawImage* image;
    float lastHue;
    bool acceptSliderEvents;

    void Construct();
    // The component's transform as a rectangle transform; null when it is none.
    VorunEngine::RectTransform* get_rectTransform();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnSliderMoved(float x, float y);
    void OnColourChanged(float hue, float saturation, float value);
    void RegenerateTexture();

  private:
    // Moves the slider without the move coming back into the model.
    template <class Move> void MoveSliderFromModel(Move move);
};
} // namespace Managed::Demo
