#include "Managed/UI/UIPooledLists.h"

#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Managed/UI/UIAssembly.h"

#include <cstring>

namespace Managed::VorunEngine::UI
{
void PooledLists_1::ClearOnRelease(System::Collections::Generic::List_1* list)
{
    if (list == nullptr)
        TorvicRaiseNullReference();
    // The class library's clear: the used slots are zeroed, so references are dropped.
    std::memset(list->_items->elements, 0,
                static_cast<size_t>(list->_size) * static_cast<size_t>(list->_items->klass->arrayElementSize));
    list->_size = 0;
    ++list->_version;
}

System::MulticastDelegate* PooledLists_1::NewClearCallback(TorvicClass* callbackClass)
{
    auto* callback = reinterpret_cast<System::MulticastDelegate*>(torvic_object_new(callbackClass));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->method = TorvicMethodOf<&PooledLists_1::ClearOnRelease>();
    return callback;
}

TORVIC_CLASS(kUIAssembly, PooledLists_1, System::Object, "VorunEngine.UI", "PooledLists`1",
             kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    SetGenericDefinition();
    Method<&PooledLists_1::ClearOnRelease>("ClearOnRelease", kTorvicMethodPrivate);
}

#define VORUN_POOLED_LISTS_INSTANCE(T)                                                                                 \
    TORVIC_CLASS(kUIAssembly, PooledLists<T>, PooledLists_1, "VorunEngine.UI", "PooledLists`1",                        \
                 kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)                                                   \
    {                                                                                                                  \
        DescribePooledLists(*this);                                                                                    \
    }
VORUN_POOLED_LISTS_INSTANCE(int32_t)
VORUN_POOLED_LISTS_INSTANCE(Color32)
VORUN_POOLED_LISTS_INSTANCE(Vector2)
VORUN_POOLED_LISTS_INSTANCE(Vector3)
VORUN_POOLED_LISTS_INSTANCE(Vector4)
VORUN_POOLED_LISTS_INSTANCE(UIVertex)
#undef VORUN_POOLED_LISTS_INSTANCE
} // namespace Managed::VorunEngine::UI
