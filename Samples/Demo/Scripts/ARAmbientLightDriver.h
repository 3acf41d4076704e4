#pragma once
// AmbientLightDriver copies each frame's ambient light estimate into the light beside it
// (intensity over 1000, colour temperature unchanged). DirectionalLightPart is the directional
// part of the native light record, and reads its 27 spherical-harmonics coefficients into the
// engine's sign convention. Main thread, with the frame event.
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

namespace Managed::VorunEngine::AR
{
struct DirectionalLightPart : MarshalDirectionalLightEstimate
{
    TorvicArrayOf<float>* CoefficientsFromPart();
    // A new array of the 27 floats at the pointer, each channel passed through FlipChannel.
    static TorvicArrayOf<float>* CoefficientsFrom(const float* coefficients);
    // Negates the coefficients firstOfChannel + 1, + 3, + 5 and + 7.
    static void FlipChannel(TorvicArrayOf<float>* coefficients, int32_t firstOfChannel);
};
static_assert(sizeof(DirectionalLightPart) == sizeof(MarshalDirectionalLightEstimate));

struct AmbientLightDriver : MonoBehaviour
{
    Light* targetLight;
    // The subscribed handler, kept so OnDestroy removes this very one.
    ARFrameUpdate* m_OnFrame;

    void Start();
    void OnDestroy();
    void OnFrame(VorunARCamera camera);
};
} // namespace Managed::VorunEngine::AR
