#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Mono/MonoScriptLayout.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferKinds.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(MonoScript, NamedObject, "Core", MonoScript::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(MonoScript, NamedObject, TransferMonoScriptLayout)

namespace
{
// The script names live under the string label.
constexpr MemLabelIdentifier kScriptNameLabel = kMemString;
} // namespace

MonoScript::MonoScript(MemLabelId label)
    : NamedObject(label), m_ClassName(kScriptNameLabel), m_Namespace(kScriptNameLabel), m_AssemblyName(kScriptNameLabel)
{
}

EngineString MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    EngineString name(m_Namespace);
    name.append(".");
    name.append(m_ClassName);
    return name;
}

void MonoScript::Init(const char* className, const char* nameSpace, const char* assemblyName)
{
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
}

void MonoScript::SetAssemblyFromIdentifier(const char* identifier)
{
    if (std::strcmp(identifier, "Vorun Engine Special") == 0)
    {
        m_AssemblyName = "VorunEngine.dll";
        m_Namespace = "VorunEngine";
    }
    else if (std::strcmp(identifier, "Vorun Editor Special") == 0)
    {
        m_AssemblyName = "VorunEditor.dll";
        m_Namespace = "VorunEditor";
    }
    else
    {
        m_AssemblyName = "Assembly - ";
        m_AssemblyName.append(identifier);
        m_AssemblyName.append(".dll");
    }
}

namespace
{
bool MonoScriptClassName(const Object& object, EngineString& className)
{
    if (!object.Is(MonoScript::GetClassType()))
        return false;
    className = static_cast<const MonoScript&>(object).GetScriptFullClassName();
    return true;
}
} // namespace

void RegisterMonoScriptClass(TypeRegistry& registry)
{
    REGISTER_CLASS(MonoScript);
    SetScriptClassNameHint(&MonoScriptClassName);
}
