/*
 * Keeps two lookups between engine types and managed classes: a table indexed by runtime type
 * index for engine-to-managed, and a vector of pairs sorted by class pointer for the way back.
 * RebuildClassIDToScriptingClass fills both and then publishes the pairs into the classes' host
 * words, which the inline getters read instead of searching. A static owner pointer says whose map
 * the words hold, so the words have to be withdrawn before that map changes or its manager goes.
 * The free functions at the end work by class name and need no manager.
 */
#include "Runtime/Mono/ScriptingManager.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/FormatString.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(ScriptingManager, GlobalGameManager, "Core", -1, kClassAbstract)

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Scripts(label), m_AssemblyTypes(label)
{
    SetManagerPtrInContext(kMonoManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // Has to run while m_NativeTypes still exists: it walks the pairs to clear the host words, and
    // it stops the static owner pointer from outliving this manager.
    WithdrawNativeTypeWords();
    // Caches still held elsewhere live on until their last holder releases them.
    std::map<uint64_t, MonoScriptCache*> caches;
    // The member is emptied before the first Release, so a lookup or erase made during a release
    // meets an empty map and not the one being iterated.
    caches.swap(m_ScriptCaches);
    for (const auto& [key, cache] : caches)
    {
        if (cache != nullptr)
            cache->Release();
    }
}

EngineString ScriptingManager::GetAssemblyName(size_t index) const
{
    if (index >= m_AssemblyImages.size() || m_AssemblyImages[index] == nullptr)
        return EngineString(MemLabelId(kMemString));
    // The bound checked above is that of the image list, so the name list must be at least as
    // long.
    return m_AssemblyNames[index];
}

void ScriptingManager::SetAssemblies(std::vector<EngineString> names, dynamic_array<int32_t> types)
{
    m_AssemblyNames = std::move(names);
    m_AssemblyTypes = std::move(types);
}

ScriptingClassPtr ScriptingManager::GetScriptingClassForType(const RuntimeType* type) const
{
    const RuntimeTypeIndex index = type->runtimeTypeIndex;
    // The table is empty until the first rebuild, so lookups before it give null.
    return index < m_ClassIDToClass.size() ? m_ClassIDToClass[index] : nullptr;
}

const RuntimeType* ScriptingManager::SearchNativeTypes(ScriptingClassPtr klass) const
{
    // The search stops at the first key not below klass, which need not be klass. With keys 10 and
    // 30, looking for 20 stops at 30, and the equality test turns that into null.
    auto it = std::lower_bound(m_NativeTypes.begin(), m_NativeTypes.end(), klass,
                               [](const auto& pair, ScriptingClassPtr key) { return pair.first < key; });
    return it != m_NativeTypes.end() && it->first == klass ? it->second : nullptr;
}

MonoScriptCache* ScriptingManager::FindScriptCache(uint64_t key) const
{
    auto it = m_ScriptCaches.find(key);
    return it != m_ScriptCaches.end() ? it->second : nullptr;
}

void ScriptingManager::RegisterScriptCache(uint64_t key, MonoScriptCache* cache)
{
    // Indexing creates a null entry for an absent key. No count is raised here, so the reference
    // that the destructor releases has to come with the call; when a cache is already entered, the
    // argument is not stored.
    MonoScriptCache*& entry = m_ScriptCaches[key];
    if (entry == nullptr)
        entry = cache;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    dynamic_array<const RuntimeType*> types{MemLabelId(kMemTempAlloc)};
    RuntimeType::FindAllDerivedClasses(Object::GetClassType(), types, false);
    // Sized for the whole runtime type count, not just the types found, so a runtime type index
    // can be used directly; slots not filled below stay null.
    m_ClassIDToClass.assign(RuntimeType::GetRuntimeTypeCount(), nullptr);
    // Must come before the clear: withdrawing walks the old pairs, and once they are gone the old
    // classes would keep their words.
    WithdrawNativeTypeWords();
    m_NativeTypes.clear();

    ScriptingClassPtr root = FindScriptingClass("VorunEngine.dll", "VorunEngine", "Object");
    // The class found under the type's own name and module. The root test rejects a managed class
    // that merely shares the name; without a root class no type gets a class this way.
    auto ownClass = [root](const RuntimeType* type) -> ScriptingClassPtr
    {
        if (root == nullptr)
            return nullptr;
        ScriptingClassPtr klass = FindEngineModuleClass(type->className, type->module);
        return klass != nullptr && ScriptingClassDerivesFrom(klass, root) ? klass : nullptr;
    };

    for (const RuntimeType* type : types)
    {
        ScriptingClassPtr own = ownClass(type);
        ScriptingClassPtr klass = own;
        // Borrows the class of the nearest base that has one, stopping short of Object. If C
        // derives from B, B from A, and only A has a class, C and B both map to A's class; if none
        // has one, the slot stays null.
        for (const RuntimeType* base = type->base;
             klass == nullptr && base != nullptr && base != Object::GetClassType(); base = base->base)
        {
            klass = ownClass(base);
        }
        if (type->runtimeTypeIndex < m_ClassIDToClass.size())
            m_ClassIDToClass[type->runtimeTypeIndex] = klass;
        // Only a type's own class enters the reverse map. Adding borrowed ones would make A's
        // class stand for C or B as well.
        if (own != nullptr)
            m_NativeTypes.emplace_back(own, type);
    }

    // These classes and the primitives below skip the root test, and one that is not found is left
    // out.
    if (ScriptingClassPtr collision = FindEngineModuleClass("Collision", "Physics"))
        m_NativeTypes.emplace_back(collision, &BuiltinType::Collision);
    if (ScriptingClassPtr collision2D = FindEngineModuleClass("Collision2D", "Physics2D"))
        m_NativeTypes.emplace_back(collision2D, &BuiltinType::Collision2D);
    ScriptingImagePtr corlib = ScriptingGetCorlib();
    const std::pair<const char*, const RuntimeType*> primitives[] = {
        {"Boolean", &BuiltinType::Bool}, {"Int32", &BuiltinType::Int}, {"Single", &BuiltinType::Float}};
    for (const auto& [name, type] : primitives)
    {
        if (ScriptingClassPtr klass = ScriptingClassFromName(corlib, "System", name))
            m_NativeTypes.emplace_back(klass, type);
    }

    // Stable, and later duplicates dropped: the first pair appended for a class wins.
    std::stable_sort(m_NativeTypes.begin(), m_NativeTypes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Works only on sorted pairs, since it drops adjacent duplicates. Unique keys matter because a
    // class has a single host word and so can hold one type.
    m_NativeTypes.erase(std::unique(m_NativeTypes.begin(), m_NativeTypes.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; }),
                        m_NativeTypes.end());
    PublishNativeTypeWords();
}

std::atomic<const ScriptingManager*> ScriptingManager::s_NativeTypeWordsOwner{nullptr};

void ScriptingManager::PublishNativeTypeWords()
{
    // Words of the previous owner are cleared first, as its map may name classes that this one
    // lacks.
    if (const ScriptingManager* owner = s_NativeTypeWordsOwner.load(std::memory_order_acquire))
        owner->WithdrawNativeTypeWords();
    for (const NativeTypePair& pair : m_NativeTypes)
        pair.first->hostData.store(pair.second, std::memory_order_relaxed);
    // Stored last with release order: a reader that acquires this pointer also sees the words
    // written above, although those stores are relaxed.
    s_NativeTypeWordsOwner.store(this, std::memory_order_release);
}

void ScriptingManager::WithdrawNativeTypeWords() const
{
    // A manager that is not the owner leaves the words alone, so destroying it does not wipe
    // another manager's map.
    if (s_NativeTypeWordsOwner.load(std::memory_order_acquire) != this)
        return;
    // Ownership is dropped before the words are cleared, which sends later lookups to the sorted
    // map instead of to nulled words.
    s_NativeTypeWordsOwner.store(nullptr, std::memory_order_release);
    for (const NativeTypePair& pair : m_NativeTypes)
        pair.first->hostData.store(nullptr, std::memory_order_relaxed);
}

FixedCallbackList<>& GetManagedTransferTableCallbacks()
{
    // Constructed on the first call, so a module may register however early it starts.
    static FixedCallbackList<> s_Callbacks;
    return s_Callbacks;
}

ScriptingClassPtr FindEngineModuleClass(const char* className, const char* moduleName)
{
    static const char* const kNamespaces[] = {
        "VorunEngine",           "VorunEngine.Audio",      "VorunEngine.Playables", "VorunEngine.Playables.Audio",
        "VorunEngine.U2D",       "VorunEngine.AI",         "VorunEngine.Profiling", "VorunEngine.XR",
        "VorunEngine.Rendering", "VorunEngine.Animations", "VorunEngine.Tilemaps",  "VorunEngine.Experimental.U2D",
        "VorunEngine.Video"};
    // A module's native type may have its managed class in the core module, so that is searched
    // after the module's own assembly.
    const EngineString assemblies[] = {FormatString("VorunEngine.%sModule.dll", moduleName),
                                       EngineString("VorunEngine.CoreModule.dll")};
    // Both loops stop at the first hit, so the order of assemblies and then of namespaces decides
    // between equal names. For module "Physics", all 13 namespaces are tried in
    // VorunEngine.PhysicsModule.dll before the core module.
    for (const EngineString& assembly : assemblies)
        for (const char* nameSpace : kNamespaces)
        {
            if (ScriptingClassPtr klass = FindScriptingClassInAssembly(assembly.c_str(), nameSpace, className))
                return klass;
        }
    return nullptr;
}

const RuntimeType* FindNativeTypeForScriptingClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (core->Object == nullptr)
        return nullptr;
    const RuntimeType* monoBehaviourType = RuntimeType::FindTypeByName("MonoBehaviour");
    // Settled once for the class asked about, not for the base the walk has reached.
    const bool managedIsScript =
        klass != nullptr &&
        ((core->MonoBehaviour != nullptr && ScriptingClassDerivesFrom(klass, core->MonoBehaviour)) ||
         (core->ScriptableObject != nullptr && ScriptingClassDerivesFrom(klass, core->ScriptableObject)));
    for (ScriptingClassPtr current = klass; current != nullptr && ScriptingClassDerivesFrom(current, core->Object);
         current = ScriptingClassGetParent(current))
    {
        const char* name = ScriptingClassGetName(current);
        if (std::strcmp(name, "ScriptableObject") == 0 &&
            std::strcmp(ScriptingClassGetNamespace(current), "VorunEngine") == 0)
            name = "MonoBehaviour";
        const RuntimeType* type = RuntimeType::FindTypeByName(name);
        if (type == nullptr)
            continue;
        const bool nativeIsScript = monoBehaviourType != nullptr && type->IsDerivedFrom(monoBehaviourType);
        // Types are matched by bare name, so a script class called "Camera" would hit an engine
        // type of that name. That type is not a script type while the class is, so the walk goes
        // on until it reaches MonoBehaviour.
        if (nativeIsScript == managedIsScript)
            return type;
    }
    return nullptr;
}
