/*
 * Answers which classes a component class requires, which it conflicts with and which may occur
 * several times, from sets built on the first query. Build walks the module registry's class pairs
 * and the fixed rules and spreads each pair to derived classes; Lookup then indexes the result by
 * runtime type index. The public queries all go through GetBuiltSets, which shares one heap
 * object. Clearing only lowers its built flag, so the next query refills the same object, and a
 * set reference should not be kept across that.
 */
#include "Runtime/BaseClasses/ComponentClassSets.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// A rule works in one direction only, so a mutual conflict needs two entries. Classes are given by
// name because the type records are looked up when the sets are built.
struct ClassRule
{
    const char* type;
    const char* other;
};

// The conflict rules whose classes this engine has.
constexpr ClassRule kConflictRules[] = {
    {"MeshFilter", "TextMesh"},
    {"TextMesh", "MeshFilter"},
};

// Only these exact classes are entered; unlike the pair rules, the permission is not spread to
// derived classes.
constexpr const char* kMultipleAllowedClassNames[] = {"AudioSource", "MonoBehaviour", "BoxCollider", "MeshCollider"};

struct ComponentClassSets
{
    // Indexed by runtime type index.
    std::vector<ComponentClassSet> required;
    std::vector<ComponentClassSet> conflicting;
    ComponentClassSet multipleAllowed{MemLabelId(kMemResource)};
    bool built = false;
};

ComponentClassSets* g_Sets = nullptr;

bool IsRegistered(const RuntimeType* type)
{
    return type != nullptr && type->runtimeTypeIndex != RuntimeType::kUndefinedTypeIndex;
}

// Keeps the set sorted and free of duplicates. IsMultipleAllowed depends on the order for its
// binary search, and a pair listed by two modules is stored once.
void InsertSorted(ComponentClassSet& set, const RuntimeType* type)
{
    auto position = std::lower_bound(set.begin(), set.end(), type);
    if (position == set.end() || *position != type)
        set.insert(position, type);
}

// `other` joins the set of `type` and of every class derived from it.
void AddToTypeAndDerived(std::vector<ComponentClassSet>& sets, const RuntimeType* type, const RuntimeType* other)
{
    // A rule naming a class that is not registered is dropped here without an error.
    if (!IsRegistered(type) || !IsRegistered(other))
        return;
    dynamic_array<const RuntimeType*> derived(kMemTempAlloc);
    RuntimeType::FindAllDerivedClasses(type, derived, false);
    for (const RuntimeType* each : derived)
    {
        if (each->runtimeTypeIndex < sets.size())
            InsertSorted(sets[each->runtimeTypeIndex], other);
    }
}

void Build(ComponentClassSets& sets)
{
    const uint32_t typeCount = RuntimeType::GetRuntimeTypeCount();
    sets.required.clear();
    sets.conflicting.clear();
    sets.multipleAllowed.clear_dealloc();
    // One set per runtime type index, so that Lookup can index directly; a class without rules
    // keeps an empty set.
    for (uint32_t i = 0; i < typeCount; ++i)
    {
        sets.required.emplace_back(MemLabelId(kMemResource));
        sets.conflicting.emplace_back(MemLabelId(kMemResource));
    }

    for (const ModuleClassPairTable* table : GetModuleRegistry().classTables)
    {
        for (size_t i = 0; table != nullptr && i < table->count; ++i)
            AddToTypeAndDerived(sets.required, table->pairs[i].type, table->pairs[i].requiredType);
    }
    for (const ClassRule& rule : kConflictRules)
        AddToTypeAndDerived(sets.conflicting, RuntimeType::FindTypeByName(rule.type),
                            RuntimeType::FindTypeByName(rule.other));
    for (const char* name : kMultipleAllowedClassNames)
    {
        if (const RuntimeType* type = RuntimeType::FindTypeByName(name))
            InsertSorted(sets.multipleAllowed, type);
    }
    sets.built = true;
}

ComponentClassSets& GetBuiltSets()
{
    if (g_Sets == nullptr)
        g_Sets = VORUN_NEW(ComponentClassSets, kMemResource)();
    if (!g_Sets->built)
        Build(*g_Sets);
    return *g_Sets;
}

const ComponentClassSet& Lookup(const std::vector<ComponentClassSet>& sets, const RuntimeType* type)
{
    // The result is returned by reference, so the empty answer must outlive the call.
    static const ComponentClassSet s_Empty(kMemResource);
    if (!IsRegistered(type) || type->runtimeTypeIndex >= sets.size())
        return s_Empty;
    return sets[type->runtimeTypeIndex];
}

void DestroySets(void*)
{
    if (g_Sets != nullptr)
        VORUN_DELETE(g_Sets, kMemResource);
    // With the pointer back at null, a later query allocates a new object instead of using the
    // deleted one.
    g_Sets = nullptr;
}

RegisterRuntimeInitializeAndCleanup g_ComponentClassSetsCleanup(nullptr, &DestroySets);
} // namespace

const ComponentClassSet& GetRequiredClasses(const RuntimeType* type) { return Lookup(GetBuiltSets().required, type); }

const ComponentClassSet& GetConflictingClasses(const RuntimeType* type)
{
    return Lookup(GetBuiltSets().conflicting, type);
}

bool IsMultipleAllowed(const RuntimeType* type)
{
    const ComponentClassSet& allowed = GetBuiltSets().multipleAllowed;
    return std::binary_search(allowed.begin(), allowed.end(), type);
}

void ClearComponentClassSets()
{
    if (g_Sets != nullptr)
        g_Sets->built = false;
}
