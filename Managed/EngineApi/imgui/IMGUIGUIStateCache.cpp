#include "Managed/EngineApi/imgui/IMGUIGUIStateCache.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine
{
void GUIStateCache::InitializeStatics() { s_StateCache = Objects::New(); }

System::Object* GUIStateCache::GetStateObject(System::Type* type, int32_t controlID)
{
    torvic_class_init(TorvicClassOf<GUIStateCache>());
    System::Object* instance = nullptr;
    if (s_StateCache->TryGetValue(controlID, instance) && instance != nullptr && type != nullptr &&
        instance->klass == type->_impl)
        return instance;
    instance = System::Activator::CreateInstance(type);
    s_StateCache->set_Item(controlID, instance);
    return instance;
}

TORVIC_CLASS(kIMGUIAssembly, GUIStateCache, System::Object, "VorunEngine", "GUIStateCache",
             kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("s_StateCache", &GUIStateCache::s_StateCache, kTorvicFieldPrivate);
    StaticConstructor<&GUIStateCache::InitializeStatics>();
    Method<&GUIStateCache::GetStateObject>("GetStateObject", kIMGUIInternal);
}
} // namespace Managed::VorunEngine
