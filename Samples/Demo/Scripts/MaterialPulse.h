#pragma once
// `MaterialPulse`: drives the face dilation of its renderer's own material from `pulseCurve`,
// every frame, at a speed drawn anew each frame between 0.2 and 0.3 of the frame time, from a
// random point of the curve. `RunningTimeText`: a 3D rich text of its own that shows the seconds
// since it woke, modulo 1000. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/Quillo/QLR_WorldText.h"

namespace Managed::Demo
{
struct MaterialPulse : VorunEngine::MonoBehaviour
{
    VorunEngine::Renderer* targetRenderer;
    VorunEngine::Material* material;
    VorunEngine::AnimationCurve* pulseCurve;
    float curveTime;

    void Awake();
    void Start();
    System::Collections::IEnumerator* Pulse();
};

struct RunningTimeText : VorunEngine::MonoBehaviour
{
    inline static constexpr char kFormat[] = "{0:1} s";

    Quillo::QLR_WorldText* text;
    float elapsed;

    void Awake();
    void Update();
};
} // namespace Managed::Demo
