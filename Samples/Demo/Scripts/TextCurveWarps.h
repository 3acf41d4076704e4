#pragma once
// The app's bends of a rich-text component of the same object along an animation curve: each
// visible character is lifted to the curve's height (times 10 `curveScale`) at its horizontal
// place in the text's mesh bounds and turned to its slope, once per change of the text, of
// `curveScale` or of the curve's key 1. `TextCurveWarpEffect` waits 0.025 s after a warp;
// `CurveWarpText` also slants each character by `shearAmount` and waits one frame. A text whose
// bounds have no width moves no vertex. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/Quillo/QLR_Text.h"

namespace Managed::Demo
{
struct TextCurveWarpEffect : VorunEngine::MonoBehaviour
{
    static constexpr bool kShears = false;

    Quillo::QLR_Text* text;
    VorunEngine::AnimationCurve* curve;
    float angleScale;
    float speedScale;
    float curveScale;

    void Construct();
    void Awake();
    void Start();
    System::Collections::IEnumerator* WarpText();
    static VorunEngine::AnimationCurve* CopyCurve(VorunEngine::AnimationCurve* source);
};

struct CurveWarpText : VorunEngine::MonoBehaviour
{
    static constexpr bool kShears = true;

    Quillo::QLR_Text* text;
    VorunEngine::AnimationCurve* warpCurve;
    float curveScale;
    float shearAmount;

    void Construct();
    void Awake();
    void Start();
    System::Collections::IEnumerator* WarpLoop();
    static VorunEngine::AnimationCurve* CopyCurve(VorunEngine::AnimationCurve* source);
};
} // namespace Managed::Demo
