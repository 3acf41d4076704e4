/*
 * Moves one script's fields through whichever transfer is passed, so the order of the calls is the
 * order of the stored data. The assembly is the one field with two stored forms: an identifier in
 * version 1 data, a name in later data and in everything written.
 */
#pragma once
// The serialized layout of MonoScript (version 4), one template for every transfer kind.
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

template <typename Transfer> void TransferMonoScriptLayout(MonoScript& script, Transfer& transfer)
{
    transfer.SetVersion(4);
    transfer.Transfer("m_ExecutionOrder", script.m_ExecutionOrder, kTransferMetaNotEditable);
    transfer.Transfer("m_PropertiesHash", script.m_PropertiesHash, kTransferMetaNotEditable);
    transfer.Transfer("m_ClassName", script.m_ClassName, kTransferMetaNotEditable | kTransferMetaAlignAfter);
    transfer.Transfer("m_Namespace", script.m_Namespace, kTransferMetaNotEditable | kTransferMetaAlignAfter);
    if (transfer.IsReading() && transfer.StoredVersionAtMost(1))
    {
        // Only old data being read gets here. SetAssemblyFromIdentifier can replace the namespace
        // as well as the assembly name, so it has to run after m_Namespace has been read.
        EngineString identifier;
        if (transfer.Transfer("m_AssemblyIdentifier", identifier))
            script.SetAssemblyFromIdentifier(identifier.c_str());
    }
    else
        transfer.Transfer("m_AssemblyName", script.m_AssemblyName, kTransferMetaNotEditable | kTransferMetaAlignAfter);
    transfer.Transfer("m_IsEditorScript", script.m_IsEditorScript, kTransferMetaHideInEditor);
}
