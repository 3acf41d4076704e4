#include "Managed/UI/UIInstancePool.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/UI/UIAssembly.h"

#include <cstring>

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

TorvicClass* InstancePool_1::SharedElementClass()
{
    const std::vector<TorvicClass*>& arguments = Events::ClosedArgumentsOf(klass, TorvicClassOf<InstancePool_1>());
    if (arguments.size() != 1)
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "An open generic pool has no element type.");
    return arguments[0];
}

System::Object* InstancePool_1::NewSharedElement(TorvicClass* elementClass)
{
    auto* element = reinterpret_cast<System::Object*>(torvic_object_new(elementClass));
    if (element == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // Constructors chain to their base's: without one of its own a class runs the nearest base's.
    for (const TorvicClass* c = elementClass; c != nullptr; c = c->parent)
        for (const TorvicMethod* method : c->methods)
            if (method->parameterCount == 0 && (method->flags & kTorvicMethodStatic) == 0 &&
                std::strcmp(method->name, ".ctor") == 0)
            {
                reinterpret_cast<void (*)(void*)>(method->directCall)(element);
                return element;
            }
    return element;
}

namespace
{
using Shared = InstancePool<TorvicGenericParameter<0>*>;
} // namespace

TORVIC_CLASS(kUIAssembly, InstancePool_1, System::Object, "VorunEngine.UI", "InstancePool`1", kUIClass)
{
    SetGenericDefinition();
    Field("stack", &InstancePool_1::stack, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    Field("onGet", &InstancePool_1::onGet, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    Field("onRelease", &InstancePool_1::onRelease, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    Field("totalCreated", &InstancePool_1::totalCreated, kTorvicFieldPrivate);
    Constructor<&Shared::Construct>();
    Method<&Shared::Get>("Get");
    Method<&Shared::Release>("Release");
    Method<&InstancePool_1::get_totalCreated>("get_totalCreated", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&InstancePool_1::get_inUseCount>("get_inUseCount", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&InstancePool_1::get_idleCount>("get_idleCount", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
} // namespace Managed::VorunEngine::UI
