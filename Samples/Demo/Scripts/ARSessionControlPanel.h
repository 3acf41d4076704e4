#pragma once
// VorunEngine.AR.SessionControlPanel: an immediate-mode test panel of six buttons that pauses the
// session, runs world or orientation tracking, and cycles the run options, the world alignment and
// the plane detection the runs use. It does not check whether a session runs. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::VorunEngine::AR
{
struct SessionControlPanel : MonoBehaviour
{
    TorvicArrayOf<int32_t>* runOptionChoices;
    TorvicArrayOf<int32_t>* alignmentChoices;
    TorvicArrayOf<int32_t>* planeDetectionChoices;
    int32_t runOptionIndex;
    int32_t alignmentIndex;
    int32_t planeDetectionIndex;

    // The three choice arrays, zero-filled until Start.
    void Construct();
    void Start();
    void Update() {}
    void OnGUI();
};
} // namespace Managed::VorunEngine::AR
