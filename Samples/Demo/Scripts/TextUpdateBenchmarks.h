#pragma once
// The app's text load generators, each changing one text of its own every frame (a frame-rate
// counter shows the result): `UiTextUpdateBenchmark` and `WorldTextUpdateBenchmark` drive a
// rich text (kind 0, its material swapped on every thousandth frame) or the engine's own text
// (kind 1) through 1,000,001 updates of a coroutine; `CounterTextUpdater` shows a running
// counter in a rich text unless paused. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Samples/Demo/Scripts/TextScriptRoutines.h"

namespace Managed::Demo
{
inline constexpr char kAlternateUiMaterialPath[] = "Fonts/Readout SDF Alternate UI";
inline constexpr char kAlternateWorldMaterialPath[] = "Fonts/Readout SDF Alternate";
inline constexpr int32_t kTextUpdateFrames = 1000000;

struct UiTextUpdateBenchmark : VorunEngine::MonoBehaviour
{
    int32_t textKind;
    Quillo::QLR_FontAsset* fontAsset;
    VorunEngine::Font* engineFont;
    Quillo::QLR_Text* richText;
    VorunEngine::Behaviour* engineText;
    VorunEngine::Material* defaultMaterial;
    VorunEngine::Material* alternateMaterial;

    System::Collections::IEnumerator* Start();
};

struct WorldTextUpdateBenchmark : VorunEngine::MonoBehaviour
{
    int32_t textKind;
    Quillo::QLR_FontAsset* fontAsset;
    VorunEngine::Font* engineFont;
    Quillo::QLR_Text* richText;
    VorunEngine::Component* engineText;
    VorunEngine::Material* defaultMaterial;
    VorunEngine::Material* alternateMaterial;

    System::Collections::IEnumerator* Start();
};

// The benchmarks' frame loop; `counter` is the frame counter.
template <class Owner> struct TextUpdateRoutine : TextScriptRoutine
{
    Owner* owner;
    int32_t counter;

    bool MoveNext();
};

struct CounterTextUpdater : VorunEngine::MonoBehaviour
{
    bool useUiVariant;
    bool paused;
    Quillo::QLR_Text* text;
    int32_t counter;

    void Awake();
    void Update();
};
} // namespace Managed::Demo
