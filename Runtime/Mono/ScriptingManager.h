#pragma once
// The global game manager (context slot 5) that owns the engine's view of the managed world:
// the loaded assemblies and their images, the managed class of each engine type and the
// reverse map, the common core-library classes and the per-class script caches. Loading,
// rebuilding and destruction run on the main thread; readers come after the load sequence.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class MonoScriptCache;

// Bits 1 and 2 of an assembly's type word: the assembly takes part in the fall-back class search.
inline constexpr int32_t kAssemblyTypeFallbackSearchMask = 6;

class ScriptingManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptingManager)
  public:
    ScriptingManager(MemLabelId label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    // Index past the image list, or a null image: an empty string.
    EngineString GetAssemblyName(size_t index) const;
    size_t GetAssemblyCount() const { return m_AssemblyNames.size(); }
    ScriptingImagePtr GetAssemblyImage(size_t index) const
    {
        return index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
    }
    int32_t GetAssemblyType(size_t index) const { return index < m_AssemblyTypes.size() ? m_AssemblyTypes[index] : 0; }

    // The managed class of the engine type, or of its nearest base that has one.
    ScriptingClassPtr GetScriptingClassForType(const RuntimeType* type) const;
    // The engine type a managed class stands for; exact class, null when absent. Inline: while
    // the classes' host words hold this manager's map (the last one built), the answer is the
    // class's word; otherwise the map is searched.
    const RuntimeType* GetNativeTypeForScriptingClass(ScriptingClassPtr klass) const
    {
        if (s_NativeTypeWordsOwner.load(std::memory_order_acquire) == this)
            return klass != nullptr ? static_cast<const RuntimeType*>(klass->hostData.load(std::memory_order_relaxed))
                                    : nullptr;
        return SearchNativeTypes(klass);
    }
    // The class's host word while this manager's map is the published one; null otherwise, and
    // for classes no engine type stands for.
    const RuntimeType* GetPublishedNativeTypeForScriptingClass(ScriptingClassPtr klass) const
    {
        if (s_NativeTypeWordsOwner.load(std::memory_order_acquire) != this)
            return nullptr;
        return static_cast<const RuntimeType*>(klass->hostData.load(std::memory_order_relaxed));
    }
    void RebuildClassIDToScriptingClass();

    // The map holds one reference to each cache in it; the manager's destruction drops them.
    MonoScriptCache* FindScriptCache(uint64_t key) const;
    // Entered when the key is absent or maps to null.
    void RegisterScriptCache(uint64_t key, MonoScriptCache* cache);
    // Forgets the entry without touching the cache's count.
    void EraseScriptCache(uint64_t key) { m_ScriptCaches.erase(key); }

    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }
    const dynamic_array<InstanceID>& GetScripts() const { return m_Scripts; }
    dynamic_array<InstanceID>& GetScripts() { return m_Scripts; }
    // The serialized assembly lists; the load sequence reads them.
    void SetAssemblies(std::vector<EngineString> names, dynamic_array<int32_t> types);
    std::vector<EngineString>& GetAssemblyNames() { return m_AssemblyNames; }
    dynamic_array<int32_t>& GetAssemblyTypes() { return m_AssemblyTypes; }

  private:
    using NativeTypePair = std::pair<ScriptingClassPtr, const RuntimeType*>;
    const RuntimeType* SearchNativeTypes(ScriptingClassPtr klass) const;
    // The map's classes hold their engine types in their host words for one manager at a time:
    // the one whose map was built last, until its map changes or it goes. Main thread.
    void PublishNativeTypeWords();
    void WithdrawNativeTypeWords() const;
    static std::atomic<const ScriptingManager*> s_NativeTypeWordsOwner;

  protected:
    // The sorted instance ids of the build's script assets (PPtr<MonoScript>).
    dynamic_array<InstanceID> m_Scripts;
    CommonScriptingClasses m_CommonClasses = {};
    // Indexed by runtime type index.
    std::vector<ScriptingClassPtr> m_ClassIDToClass;
    std::map<uint64_t, MonoScriptCache*> m_ScriptCaches;
    // Sorted by class pointer, keys unique.
    std::vector<NativeTypePair> m_NativeTypes;
    std::vector<EngineString> m_AssemblyNames;
    dynamic_array<int32_t> m_AssemblyTypes;
    std::vector<ScriptingImagePtr> m_AssemblyImages;
};

// Modules that bring managed transfer tables of their own register here at their start-up and
// unregister at shutdown. The load sequence invokes the list on the main thread right after it
// created the built-in kinds' tables, and before it installs the script transfer back-ends.
FixedCallbackList<>& GetManagedTransferTableCallbacks();

// The engine type of a managed class: walks from the class towards its bases while they derive
// from VorunEngine.Object; "ScriptableObject" reads as "MonoBehaviour".
const RuntimeType* FindNativeTypeForScriptingClass(ScriptingClassPtr klass);
// className in "VorunEngine.<module>Module.dll", then in "VorunEngine.CoreModule.dll", searched in the
// engine's namespaces in order.
ScriptingClassPtr FindEngineModuleClass(const char* className, const char* moduleName);
