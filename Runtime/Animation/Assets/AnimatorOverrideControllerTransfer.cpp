// The serialized form of AnimatorOverrideController: the base controller and the clip pairs.
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

// One template serves every transfer kind, so the field names and their order here are the stored
// layout: changing either changes what is read and what is written together.
template <typename Kind>
void TransferAnimatorOverrideControllerLayout(AnimatorOverrideController& controller, Kind& transfer)
{
    transfer.TransferObjectReference("m_Controller", "PPtr<RuntimeAnimatorController>", controller.m_Controller);
    transfer.Transfer("m_Clips", controller.m_Clips);
    transfer.Align();
}

IMPLEMENT_TRANSFER_FIELDS(AnimatorOverrideController, RuntimeAnimatorController,
                          TransferAnimatorOverrideControllerLayout)
