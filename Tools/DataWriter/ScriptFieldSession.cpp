/*
 * Keeps a script manager alive for as long as the session exists, but only if it had to create one
 * itself.
 */
#include "Tools/DataWriter/ScriptFieldSession.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/Transfer/ScriptTransfer.h"

ScriptFieldSession::ScriptFieldSession(const std::vector<std::string>& scriptAssemblies)
{
    // m_Manager stays null here, so the destructor leaves the manager already running alone.
    if (GetScriptTransferBackends().buildTypeTree != nullptr)
        return;
    m_Manager = static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    if (m_Manager == nullptr)
        return;
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll")};
    // Runs parallel to `names`: entry i belongs to assembly i, so both lists must grow together.
    dynamic_array<int32_t> types;
    types.push_back(0);
    types.push_back(2);
    for (const std::string& assembly : scriptAssemblies)
    {
        names.emplace_back(assembly.c_str());
        types.push_back(0);
    }
    m_Manager->SetAssemblies(std::move(names), std::move(types));
    m_Manager->OnCreatedOrLoaded(0);
}

ScriptFieldSession::~ScriptFieldSession()
{
    if (m_Manager != nullptr)
        DestroySingleObject(m_Manager);
}
