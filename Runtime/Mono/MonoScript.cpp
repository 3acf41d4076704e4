/*
 * Turns three stored names (assembly, namespace, class) into a managed class and a reference to
 * that class's shared MonoScriptCache. OnCreatedOrLoaded or its loading-thread counterpart calls
 * RebuildFromNames, which looks the class up and swaps the cache. GetClass and GetScriptKind
 * answer from the cache alone, so changed names show there only after the next rebuild.
 * CreateMonoScriptForClass goes the other way first and derives the names from a class.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptLayout.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(MonoScript, TextAsset, "Core", MonoScript::kClassID, kClassFlagsNone)
// The text of the TextAsset part is not stored: the names follow the asset name directly.
IMPLEMENT_TRANSFER_FIELDS(MonoScript, NamedObject, TransferMonoScriptLayout)

namespace
{
// The script names live under the string label.
constexpr MemLabelIdentifier kScriptNameLabel = kMemString;

// Mode bit 1 of OnCreatedOrLoaded: leave the class unresolved.
constexpr int32_t kLoadedWithoutResolving = 2;
// OnCreatedOrLoaded's mode after creation from code.
constexpr int32_t kCreatedFromCode = 4;
} // namespace

MonoScript::MonoScript(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ClassName(kScriptNameLabel), m_Namespace(kScriptNameLabel),
      m_AssemblyName(kScriptNameLabel)
{
}

// A script destroyed without the main-thread clean-up still lets go of its cache.
MonoScript::~MonoScript() { ReleaseScriptCache(); }

void MonoScript::OnCreatedOrLoaded(int32_t mode)
{
    // Mode 4 has bit 1 clear, so a script created from code resolves here; modes 2 and 6 return
    // with the cache untouched.
    if ((mode & kLoadedWithoutResolving) == 0)
        RebuildFromNames();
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

ScriptingClassPtr MonoScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int32_t MonoScript::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptKind() : kScriptKindNotYetClassified;
}

void MonoScript::SetNames(const char* name, const char* className, const char* nameSpace, const char* assemblyName,
                          bool isEditorScript)
{
    SetName(name);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = Hash128();
}

void MonoScript::Initialize(const char* name, const char* className, const char* nameSpace, const char* assemblyName,
                            bool isEditorScript)
{
    SetNames(name, className, nameSpace, assemblyName, isEditorScript);
    // Without a manager the names are still set, but the script is entered in no list.
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return;
    dynamic_array<InstanceID>& scripts = manager->GetScripts();
    const InstanceID id = GetInstanceID();
    // The list stays sorted and free of duplicates: with ids 10, 20 and 30, id 25 goes in before
    // 30, while a second Initialize of id 20 finds its entry and inserts nothing.
    auto at = std::lower_bound(scripts.begin(), scripts.end(), id);
    if (at == scripts.end() || *at != id)
        scripts.insert(at, id);
}

void MonoScript::InitializeFromClass(ScriptingClassPtr klass)
{
    EngineString className(kScriptNameLabel);
    AppendNestedClassName(klass, className);
    // The namespace is read from the outermost class: for Inner inside Outer in namespace Game,
    // the stored names become "Game" and "Outer/Inner".
    ScriptingClassPtr outermost = klass;
    while (ScriptingClassPtr outer = ScriptingClassGetDeclaringType(outermost))
        outermost = outer;
    ScriptingImagePtr image = ScriptingClassGetImage(klass);
    Initialize("", className.c_str(), ScriptingClassGetNamespace(outermost), image != nullptr ? image->name : "",
               false);
}

void MonoScript::RebuildFromNames()
{
    RebuildScriptCache(FindScriptingClassInAssembly(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void MonoScript::RebuildScriptCache(ScriptingClassPtr klass)
{
    // The old reference goes first because AttachScriptCache overwrites the pointer. If this
    // script was the last holder, the record is freed and built anew; with other holders, the map
    // hands back the same record for the same class.
    ReleaseScriptCache();
    AttachScriptCache(klass);
}

void MonoScript::AttachScriptCache(ScriptingClassPtr klass)
{
    // The lookup takes no reference for its caller, so Retain has to follow; for a new record it
    // also makes the map entry. A null class still yields a cache, of the missing-class kind.
    m_ScriptCache = GetOrCreateMonoScriptCache(klass, this, m_ExecutionOrder);
    m_ScriptCache->Retain();
}

void MonoScript::ReleaseScriptCache()
{
    if (m_ScriptCache == nullptr)
        return;
    m_ScriptCache->Release();
    // With the pointer cleared a second call does nothing, which the destructor relies on after
    // CleanupOnMainThread.
    m_ScriptCache = nullptr;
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
        // "CSharp" becomes "Assembly - CSharp.dll"; the namespace keeps its value in this branch.
        m_AssemblyName = "Assembly - ";
        m_AssemblyName.append(identifier);
        m_AssemblyName.append(".dll");
    }
}

void AppendNestedClassName(ScriptingClassPtr klass, EngineString& name)
{
    if (ScriptingClassPtr outer = ScriptingClassGetDeclaringType(klass))
    {
        AppendNestedClassName(outer, name);
        name.append("/");
    }
    name.append(ScriptingClassGetName(klass));
}

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    MonoScript* script = static_cast<MonoScript*>(
        Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    script->Reset();
    // The names must be in place before OnCreatedOrLoaded, which finds the class again from them
    // instead of being handed klass.
    script->InitializeFromClass(klass);
    script->OnCreatedOrLoaded(kCreatedFromCode);
    return script;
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
    REGISTER_CLASS(TextAsset);
    REGISTER_CLASS(MonoScript);
    SetScriptClassNameHint(&MonoScriptClassName);
}
