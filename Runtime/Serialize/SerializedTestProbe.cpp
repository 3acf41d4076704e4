/*
 * Registers the probe and defines its transfer function, which handles the stored fields first and
 * then, on reads only, updates the recorded ones.
 */
#include "Runtime/Serialize/SerializedTestProbe.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

IMPLEMENT_OBJECT_CLASS(SerializedTestProbe, NamedObject, "Core", SerializedTestProbe::kClassID, kClassFlagsNone)

template <typename Transfer> void TransferSerializedTestProbe(SerializedTestProbe& probe, Transfer& transfer)
{
    transfer.Transfer("m_Value", probe.m_Value);
    transfer.TransferObjectReference("m_Link", "PPtr<Object>", probe.m_Link);
    transfer.Transfer("m_FollowOnRead", probe.m_FollowOnRead);
    if (!transfer.IsReading())
        return;
    ++probe.m_ReadCount;
    // The link was read above, so it can be resolved here while the transfer is still running.
    if (probe.m_FollowOnRead != 0)
        probe.m_FollowedDuringRead = ResolvePPtr(probe.m_Link);
}

IMPLEMENT_TRANSFER_FIELDS(SerializedTestProbe, NamedObject, TransferSerializedTestProbe)
