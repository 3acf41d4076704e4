/*
 * Resolves a clip's curve binding against a transform's game object into a BoundProperty record,
 * which static accessors then read and write with no further lookup. Binding picks its route by
 * custom type first and by class id second: fields go through per-class tables built on first use,
 * custom types through registered interfaces. A failed bind returns null and resets the record.
 * Records hold raw addresses into components or managed instances, so they serve only while those
 * objects stay in place. The shared instance lives between the runtime's initialise and cleanup
 * callbacks and drops its script tables before a domain unload.
 */
#include "Runtime/Animation/Bindings/AnimationBindingCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Compared with a binding's typeID to pick the route.
constexpr int32_t kGameObjectClassID = 1;
constexpr int32_t kAnimatorClassID = 95;
constexpr int32_t kMonoBehaviourClassID = 114;
// A curve value this close to zero counts as false when it drives a bool or an active state.
constexpr float kBoolThreshold = 0.001f;

// Null before initialisation and again after cleanup, which is why the unload callback tests it.
AnimationBindingCache* g_AnimationBindingCache = nullptr;

void FreeScriptTablesOfCache()
{
    if (g_AnimationBindingCache != nullptr)
        g_AnimationBindingCache->FreeScriptFieldTables();
}

void InitializeAnimationBindingCache(void*)
{
    g_AnimationBindingCache = VORUN_NEW(AnimationBindingCache, kMemAnimation)();
    GlobalCallbacks::Get().beforeDomainUnload.Register(&FreeScriptTablesOfCache);
}

void CleanupAnimationBindingCache(void*)
{
    // Unregistered before the delete, so that no domain unload can call into a cache that is being
    // destroyed.
    GlobalCallbacks::Get().beforeDomainUnload.Unregister(&FreeScriptTablesOfCache);
    VORUN_DELETE(g_AnimationBindingCache, kMemAnimation);
    g_AnimationBindingCache = nullptr;
}

RegisterRuntimeInitializeAndCleanup g_AnimationBindingCacheLifetime(&InitializeAnimationBindingCache,
                                                                    &CleanupAnimationBindingCache);

// A new field kind has to be listed here as well. Otherwise a custom type with the same number
// could be registered, and the accessors would treat its null address as a field.
bool IsBuiltinBoundKind(int32_t kind)
{
    switch (kind)
    {
    case kBoundNone:
    case kBoundFloat:
    case kBoundBool:
    case kBoundGameObjectActive:
    case kBoundObjectReference:
    case kBoundInt:
    case kBoundEnum: return true;
    default: return false;
    }
}

// Both comparisons are strict: 0.001 is false and -0.002 is true. NaN fails both and counts as
// false.
bool AboveThreshold(float value) { return value < -kBoolThreshold || value > kBoolThreshold; }

// floor(v + 0.5) within the int range; NaN gives 0.
int32_t RoundToInt(float value) { return SaturatingTruncate(std::floor(double(value) + 0.5)); }

// The first script behaviour whose instance is of the binding's script class or derives from it.
MonoBehaviour* FindScriptBehaviour(const GenericBinding& binding, GameObject& gameObject)
{
    // The id may resolve to an object that is no script, so the type is checked before the cast
    // below.
    Object* script = binding.script != 0 ? ResolvePPtr(binding.script) : nullptr;
    if (script == nullptr || !script->GetTypeDescriptor()->IsDerivedFrom(MonoScript::GetClassType()))
        return nullptr;
    ScriptingClassPtr scriptClass = static_cast<MonoScript*>(script)->GetClass();
    if (scriptClass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vorun::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.GetTypeDescriptor()->IsDerivedFrom(MonoBehaviour::GetClassType()))
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(component);
        ScriptingObjectPtr instance = behaviour.GetInstance();
        // Without a managed instance there is no class to compare, so the search goes on to the
        // next component.
        if (instance == nullptr)
            continue;
        // The class is taken from the instance, so a binding made for a base script also finds a
        // behaviour of a derived one.
        ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
        if (klass == scriptClass || ScriptingClassIsSubclassOf(klass, scriptClass))
            return &behaviour;
    }
    return nullptr;
}

// Lets a caller reset the record and report failure in one statement. The reset matters because
// callers may pass a record that still holds an earlier bind.
const RuntimeType* Unbound(BoundProperty& bound)
{
    bound = BoundProperty{};
    return nullptr;
}

// The entry's address on the data base, with the kinds a curve of that sort may bind to.
const RuntimeType* BindEntry(const BoundFieldEntry* entry, char* base, Object& target, bool objectReference,
                             BoundProperty& bound)
{
    if (entry == nullptr)
        return Unbound(bound);
    const RuntimeType* type = nullptr;
    // The two sorts of curve never share a field: a reference curve takes only reference entries,
    // and a value curve leaves type null for them. A reference entry without a class fails in the
    // same way.
    if (objectReference)
        type = entry->kind == kBoundObjectReference ? entry->klass : nullptr;
    else if (entry->kind == kBoundFloat)
        type = &BuiltinType::Float;
    else if (entry->kind == kBoundBool)
        type = &BuiltinType::Bool;
    else if (entry->kind == kBoundInt || entry->kind == kBoundEnum)
        type = &BuiltinType::Int;
    if (type == nullptr)
        return Unbound(bound);
    // The base and the target differ for scripts: the offset counts from the managed instance,
    // while the target is the native behaviour that owns it.
    bound = BoundProperty{base + entry->offset, entry->kind, nullptr, &target, 0};
    return type;
}
} // namespace

AnimationBindingCache::AnimationBindingCache()
    : m_Registered(kMemDynamicArray), m_Interfaces(kMemDynamicArray), m_NativeTables(kMemDynamicArray),
      m_ScriptTables(kMemDynamicArray), m_IsActiveID(CRC32("m_IsActive", std::strlen("m_IsActive")))
{
    // One null slot for each custom type. The array keeps this size, so an index below
    // kCustomBindingTypeCount is enough to read it.
    m_Interfaces.resize_initialized(kCustomBindingTypeCount, nullptr);
}

AnimationBindingCache::~AnimationBindingCache()
{
    // Leaves only the native tables for the loop below. That array has a slot per runtime type, so
    // null is passed on for types that never got a table.
    FreeScriptFieldTables();
    for (BoundFieldTable* table : m_NativeTables)
        FreeBoundFieldTable(table);
}

AnimationBindingCache* AnimationBindingCache::Get() { return g_AnimationBindingCache; }

// The class serves only to pair a registration with its removal; BindCustom looks interfaces up by
// type number alone, whatever class the binding names. The interface is not owned here and has to
// outlive its registration and the records bound to it.
bool AnimationBindingCache::RegisterInterface(const RuntimeType* boundClass, int32_t customType,
                                              const IAnimationBinding* binding)
{
    if (customType < 0 || customType >= kCustomBindingTypeCount)
    {
        ErrorString(FormatString("Animation binding type %d is outside the %d types that can be registered.",
                                 customType, kCustomBindingTypeCount)
                        .c_str());
        return false;
    }
    // A bound record's kind tells field kinds and custom types apart, so these stay free.
    if (IsBuiltinBoundKind(customType))
    {
        ErrorString(
            FormatString("Animation binding type %d is the kind of a bound field and cannot be registered.", customType)
                .c_str());
        return false;
    }
    // Pairs are not checked for duplicates. One registered twice is listed twice, and its slot
    // stays filled until both entries have been unregistered.
    m_Registered.push_back({boundClass, customType});
    m_Interfaces[customType] = binding;
    return true;
}

void AnimationBindingCache::UnregisterInterface(const RuntimeType* boundClass, int32_t customType)
{
    for (size_t i = 0; i < m_Registered.size(); ++i)
    {
        if (m_Registered[i].boundClass != boundClass || m_Registered[i].customType != customType)
            continue;
        m_Registered.erase(m_Registered.begin() + static_cast<std::ptrdiff_t>(i));
        // One call removes one entry, and leaving the loop here means the index is not used again
        // after the erase.
        break;
    }
    // Another class's registration of the type keeps the interface that replaced this one.
    for (const RegisteredInterface& registered : m_Registered)
        if (registered.customType == customType)
            return;
    // Reached when no listed pair has this type. The range is tested again because any number can
    // be passed in, even one that RegisterInterface refused.
    if (customType >= 0 && customType < kCustomBindingTypeCount)
        m_Interfaces[customType] = nullptr;
}

const RuntimeType* AnimationBindingCache::BindValueCurve(const GenericBinding& binding, Transform& target,
                                                         BoundProperty& bound)
{
    // Comes before the class checks, so a custom type on a game object, animator or script goes to
    // its interface and not to the built-in routes below.
    if (binding.customType != 0)
        return BindCustom(binding, target, bound);
    if (binding.typeID == kGameObjectClassID)
    {
        // The animator's own game object (path 0) is never switched off by its clips.
        if (binding.attribute != m_IsActiveID || binding.path == 0)
            return Unbound(bound);
        // There is no field address for this kind; the accessors call the game object through
        // target.
        bound = BoundProperty{nullptr, kBoundGameObjectActive, nullptr, &target.GetGameObject(), 0};
        return &BuiltinType::Bool;
    }
    // Animator parameters are the animator's own business.
    if (binding.typeID == kAnimatorClassID)
        return &BuiltinType::Float;
    if (binding.typeID == kMonoBehaviourClassID)
        return BindScriptField(binding, target, false, bound);
    return BindNativeField(binding, target, bound);
}

const RuntimeType* AnimationBindingCache::BindObjectReferenceCurve(const GenericBinding& binding, Transform& target,
                                                                   BoundProperty& bound)
{
    if (binding.customType != 0)
        return BindCustom(binding, target, bound);
    if (binding.typeID == kMonoBehaviourClassID)
        return BindScriptField(binding, target, true, bound);
    // References held by native components are not bound, even where the class has such a field.
    return Unbound(bound);
}

const RuntimeType* AnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& target,
                                                     BoundProperty& bound)
{
    GameObject& gameObject = target.GetGameObject();
    Object* component = nullptr;
    // Script behaviours share one class id, so a query by type could not tell one script from
    // another; the binding's script decides instead.
    if (binding.typeID == kMonoBehaviourClassID)
    {
        component = FindScriptBehaviour(binding, gameObject);
    }
    else if (const RuntimeType* type = RuntimeType::FindTypeByPersistentTypeID(binding.typeID))
    {
        component = GameObject::QueryComponentByType(gameObject, type);
    }
    // The stored byte may name any type; only the table's types have interfaces.
    const IAnimationBinding* custom =
        binding.customType < kCustomBindingTypeCount ? m_Interfaces[binding.customType] : nullptr;
    if (component == nullptr || custom == nullptr)
        return Unbound(bound);
    BoundProperty record{nullptr, binding.customType, custom, component, 0};
    // The interface writes its index into a local record, which is copied out only on success. A
    // refusal therefore cannot leave a half-filled record with the caller.
    const RuntimeType* type = custom->BindValue(component, binding, record.boundIndex);
    if (type == nullptr)
        return Unbound(bound);
    bound = record;
    return type;
}

const RuntimeType* AnimationBindingCache::BindScriptField(const GenericBinding& binding, Transform& target,
                                                          bool objectReference, BoundProperty& bound)
{
    MonoBehaviour* behaviour = FindScriptBehaviour(binding, target.GetGameObject());
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
        return Unbound(bound);
    // The table belongs to the instance's own class, which may derive from the script class named
    // by the binding.
    ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
    const BoundFieldTable* table = nullptr;
    for (const BoundFieldTable* candidate : m_ScriptTables)
        if (candidate->scriptClass == klass)
            table = candidate;
    if (table == nullptr)
    {
        // Runs once per class as long as it succeeds. A failed build is not remembered, so the
        // next bind of that class tries again.
        BoundFieldTable* built = BuildScriptFieldTable(*behaviour, instance);
        if (built == nullptr)
            return Unbound(bound);
        m_ScriptTables.push_back(built);
        table = built;
    }
    return BindEntry(FindBoundField(*table, binding.attribute), reinterpret_cast<char*>(instance), *behaviour,
                     objectReference, bound);
}

const RuntimeType* AnimationBindingCache::BindNativeField(const GenericBinding& binding, Transform& target,
                                                          BoundProperty& bound)
{
    const RuntimeType* type = RuntimeType::FindTypeByPersistentTypeID(binding.typeID);
    // An unknown type id, an absent component and a missing table each pass null down this chain
    // to the single check below.
    Object* component = type != nullptr ? GameObject::QueryComponentByType(target.GetGameObject(), type) : nullptr;
    const BoundFieldTable* table = component != nullptr ? NativeTable(*component) : nullptr;
    if (table == nullptr)
        return Unbound(bound);
    return BindEntry(FindBoundField(*table, binding.attribute), reinterpret_cast<char*>(component), *component, false,
                     bound);
}

const BoundFieldTable* AnimationBindingCache::NativeTable(Object& component)
{
    const RuntimeTypeIndex index = component.GetTypeDescriptor()->runtimeTypeIndex;
    // Grows to the present type count, so types registered after the first bind also get a slot.
    // Slots already filled keep their tables.
    if (m_NativeTables.size() < RuntimeType::GetRuntimeTypeCount())
        m_NativeTables.resize_initialized(RuntimeType::GetRuntimeTypeCount(), nullptr);
    if (index >= m_NativeTables.size())
        return nullptr;
    // Whichever component of the type comes first supplies the layout. Entries hold offsets, not
    // addresses, so the table then serves the type's other components too.
    if (m_NativeTables[index] == nullptr)
        m_NativeTables[index] = BuildNativeFieldTable(component);
    return m_NativeTables[index];
}

float AnimationBindingCache::GetFloatValue(const BoundProperty& bound)
{
    switch (bound.kind)
    {
    case kBoundFloat: return *static_cast<const float*>(bound.address);
    case kBoundBool: return *static_cast<const uint8_t*>(bound.address) != 0 ? 1.0f : 0.0f;
    case kBoundGameObjectActive: return static_cast<const GameObject*>(bound.target)->IsSelfActive() ? 1.0f : 0.0f;
    case kBoundInt:
    // A float holds integers exactly only up to 16777216, so 16777217 reads back as 16777216.
    case kBoundEnum: return float(*static_cast<const int32_t*>(bound.address));
    // Custom kinds arrive here, and so do unbound and object reference records, whose null
    // interface gives 0.
    default:
        return bound.binding != nullptr ? bound.binding->GetFloatValue(BoundCurve{bound.target, bound.boundIndex})
                                        : 0.0f;
    }
}

bool AnimationBindingCache::SetFloatValue(const BoundProperty& bound, float value)
{
    switch (bound.kind)
    {
    case kBoundFloat:
    {
        float& stored = *static_cast<float*>(bound.address);
        // Compares bits, not values: writing -0.0 over 0.0 is a change, while writing the same NaN
        // again is not. With != that NaN would be reported as a change on each write.
        const bool changed = std::memcmp(&stored, &value, sizeof(float)) != 0;
        stored = value;
        return changed;
    }
    case kBoundBool:
    {
        uint8_t& stored = *static_cast<uint8_t*>(bound.address);
        const uint8_t next = AboveThreshold(value) ? 1 : 0;
        const bool changed = stored != next;
        stored = next;
        return changed;
    }
    case kBoundGameObjectActive: static_cast<GameObject*>(bound.target)->SetActive(AboveThreshold(value)); return false;
    case kBoundInt:
    case kBoundEnum:
    {
        int32_t& stored = *static_cast<int32_t*>(bound.address);
        const int32_t next = RoundToInt(value);
        const bool changed = stored != next;
        stored = next;
        return changed;
    }
    default:
        if (bound.binding != nullptr)
            bound.binding->SetFloatValue(BoundCurve{bound.target, bound.boundIndex}, value);
        return false;
    }
}

int32_t AnimationBindingCache::GetObjectReferenceValue(const BoundProperty& bound)
{
    if (bound.kind == kBoundObjectReference)
    {
        // The field holds a managed wrapper while curves carry instance ids, so reading and
        // writing convert between the two. Id 0 stands for null.
        ScriptingObjectPtr wrapper = *static_cast<ScriptingObjectPtr*>(bound.address);
        return wrapper != nullptr ? GetInstanceIDFromScriptingWrapper(wrapper) : 0;
    }
    return bound.binding != nullptr ? bound.binding->GetPPtrValue(BoundCurve{bound.target, bound.boundIndex}) : 0;
}

bool AnimationBindingCache::SetObjectReferenceValue(const BoundProperty& bound, int32_t instanceID)
{
    if (bound.kind == kBoundObjectReference)
    {
        ScriptingObjectPtr& stored = *static_cast<ScriptingObjectPtr*>(bound.address);
        ScriptingObjectPtr next = ScriptingWrapperForInstanceID(instanceID);
        // Compares wrapper pointers, so writing the id that is already stored reports no change.
        const bool changed = stored != next;
        stored = next;
        return changed;
    }
    if (bound.binding != nullptr)
        bound.binding->SetPPtrValue(BoundCurve{bound.target, bound.boundIndex}, instanceID);
    return false;
}

void AnimationBindingCache::NotifyTargetChanged(Object& target) { target.OnCreatedOrLoaded(16); }

// Native tables are kept, since a domain unload does not alter native layouts. The list has to be
// emptied along with the tables, because the destructor calls this again and would free them
// twice. The next bind of a script class builds its table anew.
void AnimationBindingCache::FreeScriptFieldTables()
{
    for (BoundFieldTable* table : m_ScriptTables)
        FreeBoundFieldTable(table);
    m_ScriptTables.clear_dealloc();
}
