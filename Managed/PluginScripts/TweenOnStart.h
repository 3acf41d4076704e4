#pragma once
// Two behaviours that start one relative tween on their own object when they start: a move along
// x and a quarter turn about x, each eased, going back and forth, after a short delay.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed
{
struct MoveTweenOnStart : VorunEngine::MonoBehaviour
{
    void Start();
};

struct RotateTweenOnStart : VorunEngine::MonoBehaviour
{
    void Start();
};
} // namespace Managed
