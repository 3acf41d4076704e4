#pragma once
// Quillo.QLR_ObjectPool<T>: the package's stack of reusable objects, with optional callbacks on
// handing out and on taking back. It is the UI system's pool under the package's name: the same
// stack, callbacks, count of objects made and repeated-release report, read through the package's
// count names. Main thread; no locking.
#include "Managed/UI/UIInstancePool.h"

namespace Managed::Quillo
{
// T: a pointer to a reference type with a parameterless constructor; over
// TorvicGenericParameter<0>* the definition, whose code every T shares.
template <class T> struct QLR_ObjectPool : VorunEngine::UI::InstancePool<T>
{
    using Pool = VorunEngine::UI::InstancePool<T>;
    using typename Pool::Callback;

    static TorvicClass* Class()
    {
        TorvicClass* argument = System::Collections::Generic::TorvicElementClass<T>();
        return torvic_class_inflate(TorvicClassOf<QLR_ObjectPool<TorvicGenericParameter<0>*>>(), &argument, 1);
    }
    // Either callback may be null.
    static QLR_ObjectPool* New(Callback* actionOnGet, Callback* actionOnRelease)
    {
        auto* pool = reinterpret_cast<QLR_ObjectPool*>(torvic_object_new(Class()));
        if (pool == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        pool->Construct(actionOnGet, actionOnRelease);
        return pool;
    }

    // Objects this pool made; only Get changes it.
    int32_t get_countAll() { return this->get_totalCreated(); }
    int32_t get_countActive() { return this->get_inUseCount(); }
    int32_t get_countInactive() { return this->get_idleCount(); }
};
} // namespace Managed::Quillo
