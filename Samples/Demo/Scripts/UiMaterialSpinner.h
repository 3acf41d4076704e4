#pragma once
// Demo.UiMaterialSpinner turns a matrix property ("_SpinMatrix") of its UI graphic's material by
// spinX, spinY and spinZ degrees a second of game time, once a frame from Start on (a coroutine).
// Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::VorunEngine::UI
{
struct Graphic;
}

namespace Managed::Demo
{
struct UiMaterialSpinner : VorunEngine::MonoBehaviour
{
    float spinX;
    float spinY;
    float spinZ;
    VorunEngine::UI::Graphic* graphic;
    VorunEngine::Material* spinMaterial;

    void Awake();
    System::Collections::IEnumerator* Start();
    // One frame's turn.
    void Spin();
};
} // namespace Managed::Demo
