#pragma once
// The colour picker's views of one channel of its Demo.HsvColorModel: Demo.ChannelSliderBinding
// keeps a UI slider and the channel in step (the slider's callback during a model-driven move
// is not heard, so a change never echoes back); Demo.ChannelValueText shows the channel scaled into
// a range in a UI text; Demo.ChannelGradientImage shows in a raw image the channel's gradient for
// the current colour. Each subscribes when enabled and unsubscribes when disabled. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Samples/Demo/Scripts/HsvColorModel.h"

namespace Managed::VorunEngine
{
struct RectTransform;
}
namespace Managed::VorunEngine::UI
{
struct RawImage;
struct Slider;
struct Text;
} // namespace Managed::VorunEngine::UI

namespace Managed::Demo
{
struct ChannelSliderBinding : VorunEngine::MonoBehaviour
{
    HsvColorModel* picker;
    ColorChannel channel;
    VorunEngine::UI::Slider* slider;
    bool listen;

    void Construct() { listen = true; }
    void OnEnable();
    void OnDisable();
    void OnModelColor(VorunEngine::Color color);
    void OnModelHsv(float h, float s, float v);
    void OnSliderMoved(float value);

  private:
    void MoveSliderFromModel(float fraction);
};

struct ChannelValueText : VorunEngine::MonoBehaviour
{
    HsvColorModel* picker;
    ColorChannel channel;
    TorvicString* prefix;
    float minValue;
    float maxValue;
    int32_t decimals;
    VorunEngine::UI::Text* label;

    void Construct();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Refresh();
    void OnModelColor(VorunEngine::Color) { Refresh(); }
    void OnModelHsv(float, float, float) { Refresh(); }
};

enum class GradientDirection : int32_t
{
    Horizontal = 0,
    HorizontalReversed = 1,
    Vertical = 2,
    VerticalReversed = 3,
};

struct ChannelGradientImage : VorunEngine::MonoBehaviour
{
    HsvColorModel* picker;
    ColorChannel channel;
    GradientDirection direction;
    VorunEngine::UI::RawImage* rawImage;

    // The component's transform as a rectangle transform; null when it is none.
    VorunEngine::RectTransform* get_rectTransform();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnModelColor(VorunEngine::Color) { RegenerateIfColorDependent(); }
    void OnModelHsv(float, float, float) { RegenerateIfColorDependent(); }
    // A new texture of the gradient in the raw image, the previous one destroyed.
    void Regenerate();

  private:
    void RegenerateIfColorDependent();
};
} // namespace Managed::Demo
