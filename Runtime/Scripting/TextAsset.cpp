#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

IMPLEMENT_OBJECT_CLASS(TextAsset, NamedObject, "Core", TextAsset::kClassID, kClassFlagsNone)

namespace
{
// The stored bytes are not text that must be valid UTF-8.
constexpr uint32_t kTransferMetaAnyBytes = 0x4000000;
} // namespace

// A count, the bytes and padding to 4; the reference remapping has nothing to visit.
template <typename Transfer> void TransferTextAssetLayout(TextAsset& asset, Transfer& transfer)
{
    transfer.Transfer("m_Script", asset.m_Script, kTransferMetaAnyBytes | kTransferMetaHideInEditor);
}

IMPLEMENT_TRANSFER_FIELDS(TextAsset, NamedObject, TransferTextAssetLayout)

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Script(MemLabelId(kMemString))
{
}

const EngineString& TextAsset::GetScriptClassName() const
{
    static const EngineString s_Empty;
    return s_Empty;
}
