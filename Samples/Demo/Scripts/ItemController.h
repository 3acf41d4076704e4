#pragma once
// Demo.ItemController: the base of the item screens the focus controller opens and closes one at
// a time; Open and Close are virtual and empty here. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Demo
{
struct PanelFocusController;

struct ItemController : VorunEngine::MonoBehaviour
{
    PanelFocusController* focusController;

    void Start();
    void Open() {}
    void Close() {}
};
} // namespace Managed::Demo
