#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine
{
LayoutRecord* LayoutRecord::New()
{
    auto* record = reinterpret_cast<LayoutRecord*>(torvic_object_new(TorvicClassOf<LayoutRecord>()));
    if (record == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return record;
}

void GUILayoutUtility::InitializeStatics()
{
    layoutsById = Records::New();
    windowsById = Records::New();
    currentLayout = LayoutRecord::New();
}

LayoutRecord* GUILayoutUtility::SelectIDList(int32_t id, bool isWindow)
{
    torvic_class_init(TorvicClassOf<GUILayoutUtility>());
    Records* records = isWindow ? windowsById : layoutsById;
    LayoutRecord* record = nullptr;
    if (!records->TryGetValue(id, record))
    {
        record = LayoutRecord::New();
        records->set_Item(id, record);
    }
    return record;
}

void GUILayoutUtility::Begin(int32_t instanceId) { SelectIDList(instanceId, false); }

// Nothing to place until the layout groups exist.
void GUILayoutUtility::Layout() {}

void GUILayoutUtility::LayoutUnclamped() {}

TORVIC_CLASS(kIMGUIAssembly, LayoutRecord, System::Object, "VorunEngine", "LayoutRecord",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<GUILayoutUtility>();
}

TORVIC_CLASS(kIMGUIAssembly, GUILayoutUtility, System::Object, "VorunEngine", "GUILayoutUtility", kIMGUIClass)
{
    using T = GUILayoutUtility;
    StaticField("layoutsById", &T::layoutsById, kTorvicFieldPrivate);
    StaticField("windowsById", &T::windowsById, kTorvicFieldPrivate);
    StaticField("currentLayout", &T::currentLayout, kTorvicFieldPrivate);
    StaticConstructor<&T::InitializeStatics>();
    Method<&T::SelectIDList>("SelectIDList", kIMGUIInternal);
    Method<&T::Begin>("Begin", kIMGUIInternal);
    Method<&T::Layout>("Layout", kIMGUIInternal);
    Method<&T::LayoutUnclamped>("LayoutUnclamped", kIMGUIInternal);
}
} // namespace Managed::VorunEngine
