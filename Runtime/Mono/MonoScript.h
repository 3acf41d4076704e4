#pragma once
// The asset that names a script component's managed class by assembly, namespace and class
// name. Once loaded it resolves the class and holds one reference to the class's shared script
// cache (the method table every behaviour of the class dispatches through). The text of the
// TextAsset part is not used. Main thread, except the loading-thread rebuild after a load.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

class MonoScriptCache;

class MonoScript : public TextAsset
{
    DECLARE_OBJECT_CLASS(MonoScript)
  public:
    static constexpr PersistentTypeID kClassID = 115;

    MonoScript(MemLabelId label, ObjectCreationMode mode);
    ~MonoScript() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override { ReleaseScriptCache(); }
    // Mode bit 1 (value 2) leaves the class unresolved.
    void OnCreatedOrLoaded(int32_t mode) override;
    void OnCreatedOrLoadedOnLoadingThread() override { RebuildFromNames(); }
    bool IgnoredByUnusedAssetSweep() const override { return true; }

    const EngineString& GetScriptClassName() const override { return m_ClassName; }
    // The class name, after the namespace and a '.' when there is one.
    EngineString GetScriptFullClassName() const;
    const EngineString& GetNameSpace() const { return m_Namespace; }
    const EngineString& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    // Null without a cache or when the names resolved to no class.
    ScriptingClassPtr GetClass() const;
    // A ScriptKind; -1 (not yet classified) without a cache.
    int32_t GetScriptKind() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // Copies the names (the asset name through NamedObject) and the flag; zeroes the hash.
    void SetNames(const char* name, const char* className, const char* nameSpace, const char* assemblyName,
                  bool isEditorScript);
    // SetNames, then enters the script in the script manager's sorted list of script ids.
    void Initialize(const char* name, const char* className, const char* nameSpace, const char* assemblyName,
                    bool isEditorScript);
    // Initialize with the names of a resolved class (nested classes as "Outer/Inner").
    void InitializeFromClass(ScriptingClassPtr klass);

    // Resolves the stored names and attaches the cache of the class found (kind -7 for none).
    void RebuildFromNames();
    void RebuildScriptCache(ScriptingClassPtr klass);
    // Takes a reference to the class's shared cache, creating it when the class has none.
    void AttachScriptCache(ScriptingClassPtr klass);
    void ReleaseScriptCache();

    // Version 1 data names the assembly by an identifier; the special engine ones map to the
    // engine's assemblies and namespaces.
    void SetAssemblyFromIdentifier(const char* identifier);

    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    EngineString m_ClassName;
    EngineString m_Namespace;
    EngineString m_AssemblyName;
    bool m_IsEditorScript = false;

  private:
    MonoScriptCache* m_ScriptCache = nullptr;
};

class TypeRegistry;
// Adds the text asset and the script classes to the registry before it is numbered, and
// installs the script-name hint of the serialized files' size-mismatch message.
void RegisterMonoScriptClass(TypeRegistry& registry);

// Appends the declaring classes' names, outermost first, each followed by '/', then the class's
// own name.
void AppendNestedClassName(ScriptingClassPtr klass, EngineString& name);
// A new registered script for the class, its cache built (creation from code, mode 4).
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);
