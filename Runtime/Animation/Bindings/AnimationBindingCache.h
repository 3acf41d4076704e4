#pragma once
// Turns the curve bindings of clips into addresses that can be read and written each frame: a
// float, bool, int or enum field of a component or script, a game object's active state, a
// script's reference to an engine object, or a property of a registered binding interface. One
// field table per native class and per script class, each analysed once. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/Bindings/BoundFieldTable.h"

#include <cstdint>

class Object;
class Transform;

// What a binding function fills for its caller.
struct BoundProperty
{
    // The field (kinds 5, 6, 9, 10, 11); null for kind 7 and for custom kinds.
    void* address = nullptr;
    // A BoundKind, or the custom binding type of a registered interface.
    int32_t kind = kBoundNone;
    // The interface of a custom kind.
    const IAnimationBinding* binding = nullptr;
    // The component, script behaviour or game object.
    Object* target = nullptr;
    // What the interface stored when it bound the property.
    uint32_t boundIndex = 0;
};

class AnimationBindingCache
{
  public:
    // Custom binding types index a table of this many interfaces.
    static constexpr int32_t kCustomBindingTypeCount = 36;

    AnimationBindingCache();
    ~AnimationBindingCache();
    AnimationBindingCache(const AnimationBindingCache&) = delete;
    AnimationBindingCache& operator=(const AnimationBindingCache&) = delete;

    // Null outside runtime initialisation.
    static AnimationBindingCache* Get();

    // False, with an error, for a type outside the table or equal to a field kind (0, 5, 6, 7, 9,
    // 10, 11); a second registration of a type replaces the interface.
    bool RegisterInterface(const RuntimeType* boundClass, int32_t customType, const IAnimationBinding* binding);
    // Forgets the pair, and the type's interface unless another class still registers the type.
    void UnregisterInterface(const RuntimeType* boundClass, int32_t customType);
    // The value type (float, bool, int or, for references, the engine type), or null with kind 0.
    const RuntimeType* BindValueCurve(const GenericBinding& binding, Transform& target, BoundProperty& bound);
    const RuntimeType* BindObjectReferenceCurve(const GenericBinding& binding, Transform& target, BoundProperty& bound);

    static float GetFloatValue(const BoundProperty& bound);
    // Whether the stored value changed; custom kinds and active states answer false.
    static bool SetFloatValue(const BoundProperty& bound, float value);
    static int32_t GetObjectReferenceValue(const BoundProperty& bound);
    static bool SetObjectReferenceValue(const BoundProperty& bound, int32_t instanceID);
    // Once per target after its values were written.
    static void NotifyTargetChanged(Object& target);

    // Script classes may change when the managed domain goes away.
    void FreeScriptFieldTables();
    size_t GetScriptFieldTableCount() const { return m_ScriptTables.size(); }

  private:
    struct RegisteredInterface
    {
        const RuntimeType* boundClass;
        int32_t customType;
    };

    const RuntimeType* BindCustom(const GenericBinding& binding, Transform& target, BoundProperty& bound);
    const RuntimeType* BindScriptField(const GenericBinding& binding, Transform& target, bool objectReference,
                                       BoundProperty& bound);
    const RuntimeType* BindNativeField(const GenericBinding& binding, Transform& target, BoundProperty& bound);
    const BoundFieldTable* NativeTable(Object& component);

    dynamic_array<RegisteredInterface> m_Registered;
    dynamic_array<const IAnimationBinding*> m_Interfaces;
    dynamic_array<BoundFieldTable*> m_NativeTables;
    dynamic_array<BoundFieldTable*> m_ScriptTables;
    uint32_t m_IsActiveID;
};
