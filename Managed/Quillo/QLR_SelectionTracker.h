#pragma once
// Quillo.QLR_SelectionTracker: records whether its object is the UI's selected object and logs
// pointer clicks, selection and deselection. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/UI/UIEvents/EventInfoBase.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"

namespace Managed::Quillo
{
struct QLR_SelectionTracker : VorunEngine::MonoBehaviour
{
    bool isSelected;

    void HandlePointerClick(VorunEngine::UIEvents::PointerEventInfo* info);
    void HandleSelect(VorunEngine::UIEvents::EventInfoBase* info);
    void HandleDeselect(VorunEngine::UIEvents::EventInfoBase* info);
};
} // namespace Managed::Quillo
