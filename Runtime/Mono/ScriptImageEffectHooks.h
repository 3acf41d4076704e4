#pragma once
// The script behaviours' image effects ("OnRenderImage"). The cameras that keep the effects sit
// above the scripting bridge, so a behaviour reaches its game object's camera through the sink
// installed at start-up (InstallScriptImageEffectHooks); without one nothing is registered. Main
// thread.
#include <cstdint>

class MonoBehaviour;

struct ImageEffectSink
{
    // Registers the behaviour's effect with its game object's camera, if it has one: kind 0 opaque,
    // 1 normal, 2 after scale.
    void (*add)(MonoBehaviour& behaviour, int32_t kind, bool transformsToLDR) = nullptr;
    void (*remove)(MonoBehaviour& behaviour) = nullptr;
};
void SetImageEffectSink(const ImageEffectSink& sink);
