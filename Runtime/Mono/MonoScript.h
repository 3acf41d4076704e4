#pragma once
// The asset that names a script component's managed class by assembly, namespace and class
// name. The script cache (the resolved class and its method table) belongs to the scripting
// runtime and is not attached here yet.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/Hash128.h"

class MonoScript : public NamedObject
{
    DECLARE_OBJECT_CLASS(MonoScript)
  public:
    static constexpr PersistentTypeID kClassID = 115;

    explicit MonoScript(MemLabelId label);
    ~MonoScript() override = default;
    DECLARE_TRANSFER_FIELDS();

    virtual const EngineString& GetScriptClassName() const { return m_ClassName; }
    // The class name, after the namespace and a '.' when there is one.
    EngineString GetScriptFullClassName() const;
    const EngineString& GetNameSpace() const { return m_Namespace; }
    const EngineString& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    void Init(const char* className, const char* nameSpace, const char* assemblyName);
    // Version 1 data names the assembly by an identifier; the special engine ones map to the
    // engine's assemblies and namespaces.
    void SetAssemblyFromIdentifier(const char* identifier);

    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    EngineString m_ClassName;
    EngineString m_Namespace;
    EngineString m_AssemblyName;
    bool m_IsEditorScript = false;
};

class TypeRegistry;
// Adds the class to the registry before it is numbered, and installs the script-name hint of
// the serialized files' size-mismatch message.
void RegisterMonoScriptClass(TypeRegistry& registry);
