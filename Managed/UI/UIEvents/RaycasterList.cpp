/*
 * Holds the one shared list of raycasters and creates it on first use. Each entry point runs the
 * static constructor itself, so the list exists whichever is called first.
 */
#include "Managed/UI/UIEvents/RaycasterList.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
void RaycasterList::StaticConstruct()
{
    // The null test makes repeated runs harmless; without it every later call would replace the
    // list and lose the raycasters already in it.
    if (s_Raycasters == nullptr)
        s_Raycasters = Raycasters::New();
}

void RaycasterList::Add(RaycasterBase* raycaster)
{
    StaticConstruct();
    if (!s_Raycasters->Contains(raycaster))
        s_Raycasters->Add(raycaster);
}

void RaycasterList::Remove(RaycasterBase* raycaster)
{
    StaticConstruct();
    s_Raycasters->Remove(raycaster);
}

RaycasterList::Raycasters* RaycasterList::All()
{
    StaticConstruct();
    return s_Raycasters;
}

TORVIC_CLASS(UI::kUIAssembly, RaycasterList, System::Object, "VorunEngine.UIEvents", "RaycasterList",
             UI::kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("s_Raycasters", &RaycasterList::s_Raycasters, kTorvicFieldPrivate);
    StaticConstructor<&RaycasterList::StaticConstruct>();
    Method<&RaycasterList::Add>("Add");
    Method<&RaycasterList::Remove>("Remove");
    Method<&RaycasterList::All>("All");
}
} // namespace Managed::VorunEngine::UIEvents
