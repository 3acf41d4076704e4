#pragma once
// The script manager the player instantiates (persistent class id 116), loaded from the global
// game managers file. Its load sequence loads the assemblies, starts the managed side and sets
// up every class table; its destruction clears them again.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/AssemblyNameMap.h"
#include "Runtime/Mono/ScriptingManager.h"

class MonoManager : public ScriptingManager
{
    DECLARE_OBJECT_CLASS(MonoManager)
  public:
    MonoManager(MemLabelId label, ObjectCreationMode mode);
    ~MonoManager() override;
    DECLARE_TRANSFER_FIELDS();

    // The load sequence, after the manager was read.
    void OnCreatedOrLoaded(int32_t mode) override;

    // "mscorlib.dll" is the core library; a class missing from assembly 0 is searched in the
    // other assemblies that take part in the fall-back search.
    ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name) const;
    int32_t GetAssemblyIndexFromImage(ScriptingImagePtr image) const;
    // -1 when the name (full, or without directory and extension) is not mapped.
    int32_t GetAssemblyIndexFromName(const char* assembly) const;

    // Load-sequence steps, in order.
    void LoadAssemblies();
    void SetupCommonScriptingClasses();
    // Runs every cached-class clean-up, then every class table's clean-up, then clears the
    // common classes. Run when the manager is destroyed.
    void CleanupCommonScriptingClasses();

  private:
    AssemblyNameMap m_AssemblyNameMap;
};

class TypeRegistry;
// The script manager classes; the runtime's initialisation registers them, so a second call (the
// player's class list) changes nothing.
void RegisterScriptManagerClasses(TypeRegistry& registry);

// Null before the manager is loaded. Inline: the component queries of every internal call use it.
inline MonoManager* GetMonoManagerPtr() { return static_cast<MonoManager*>(GetManagerFromContext(kMonoManager)); }
MonoManager& GetMonoManager();
CommonScriptingClasses& GetCommonScriptingClasses();
