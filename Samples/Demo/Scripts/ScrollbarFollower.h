#pragma once
// Demo.ScrollbarFollower moves its rectangle vertically with a scrollbar, from maxY at the
// scrollbar's start to minY at its end (not clamped). Every frame, main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::VorunEngine
{
struct RectTransform;
}
namespace Managed::VorunEngine::UI
{
struct Scrollbar;
}

namespace Managed::Demo
{
struct ScrollbarFollower : VorunEngine::MonoBehaviour
{
    float minY;
    float maxY;
    VorunEngine::UI::Scrollbar* scrollbar;
    VorunEngine::RectTransform* rect;

    void Awake();
    void Update();
};
} // namespace Managed::Demo
