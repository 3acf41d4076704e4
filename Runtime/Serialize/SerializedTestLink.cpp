/*
 * Registers the test component and supplies the one transfer function behind its declared transfer
 * fields, so reading and writing use the same field name and type name.
 */
#include "Runtime/Serialize/SerializedTestLink.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

namespace
{
template <typename Transfer> void TransferSerializedTestLink(SerializedTestLink& link, Transfer& transfer)
{
    transfer.TransferObjectReference("m_Target", "PPtr<Object>", link.m_Target);
}
} // namespace

IMPLEMENT_OBJECT_CLASS(SerializedTestLink, Vorun::Component, "Core", SerializedTestLink::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(SerializedTestLink, Vorun::Component, TransferSerializedTestLink)
