#pragma once
// The tracker's example: a menu of nine buttons, each sending one kind of hit through the
// tracker's builder (one only writes the debug log), and a scripted sequence of sixteen hits built
// setter by setter. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed
{
struct TrackerExampleMenu : VorunEngine::MonoBehaviour
{
    void Start();
    void OnGUI();
    void SendDemoSequence();
};
} // namespace Managed
