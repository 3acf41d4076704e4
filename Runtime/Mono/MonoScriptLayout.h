#pragma once
// The serialized layout of MonoScript (version 4), one template for every transfer kind.
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferOptions.h"

namespace MonoScriptTransfer
{
constexpr uint32_t kNotEditable = 0x10;
constexpr uint32_t kHideInEditor = 0x1;
} // namespace MonoScriptTransfer

template <typename Transfer> void TransferMonoScriptLayout(MonoScript& script, Transfer& transfer)
{
    using namespace MonoScriptTransfer;
    transfer.SetVersion(4);
    transfer.Transfer("m_ExecutionOrder", script.m_ExecutionOrder, kNotEditable);
    transfer.Transfer("m_PropertiesHash", script.m_PropertiesHash, kNotEditable);
    transfer.Transfer("m_ClassName", script.m_ClassName, kNotEditable | kTransferMetaAlignAfter);
    transfer.Transfer("m_Namespace", script.m_Namespace, kNotEditable | kTransferMetaAlignAfter);
    if (transfer.IsReading() && transfer.StoredVersionAtMost(1))
    {
        EngineString identifier;
        if (transfer.Transfer("m_AssemblyIdentifier", identifier))
            script.SetAssemblyFromIdentifier(identifier.c_str());
    }
    else
        transfer.Transfer("m_AssemblyName", script.m_AssemblyName, kNotEditable | kTransferMetaAlignAfter);
    transfer.Transfer("m_IsEditorScript", script.m_IsEditorScript, kHideInEditor);
}
