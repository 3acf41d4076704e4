#include "Managed/UI/UIInstancePool.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/UI/UIAssembly.h"

namespace Managed::VorunEngine::UI
{
void InstancePool_1::ReportRepeatedRelease()
{
    static constexpr char kText[] =
        "An element was given back to its pool twice in a row; the pool will now hand it out twice.";
    static System::Object* const s_Message =
        reinterpret_cast<System::Object*>(torvic_string_new_utf8(kText, sizeof(kText) - 1));
    Debug::LogError(s_Message);
}

TORVIC_CLASS(kUIAssembly, InstancePool_1, System::Object, "VorunEngine.UI", "InstancePool`1", kUIClass)
{
    SetGenericDefinition();
    Field("stack", &InstancePool_1::stack, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    Field("onGet", &InstancePool_1::onGet, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    Field("onRelease", &InstancePool_1::onRelease, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    Field("totalCreated", &InstancePool_1::totalCreated, kTorvicFieldPrivate);
    Method<&InstancePool_1::get_totalCreated>("get_totalCreated", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&InstancePool_1::get_inUseCount>("get_inUseCount", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&InstancePool_1::get_idleCount>("get_idleCount", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
} // namespace Managed::VorunEngine::UI
