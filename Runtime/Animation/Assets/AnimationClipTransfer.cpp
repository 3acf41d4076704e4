// The stored form of an animation clip (version 6) in every transfer kind, with the upgrades of
// older stored versions.
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimatorTypes.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <cstring>
#include <type_traits>

namespace
{
constexpr uint32_t kMetaHidden = kTransferMetaHideInEditor;
constexpr uint32_t kMetaNotEditable = kTransferMetaNotEditable;

// The two tables run in parallel: entry i here is replaced by entry i of kRootNames, so both must
// keep the same length and order. Entry 6, for example, turns "MotionQ.w" into "RootQ.w".
const char* const kFormerRootNames[7] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x",
                                         "MotionQ.y", "MotionQ.z", "MotionQ.w"};
const char* const kRootNames[7] = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};

// Stored version 4 and older named the root curves of generic clips as motion curves.
void RenameMotionCurvesToRoot(dynamic_array<FloatCurve>& curves)
{
    for (FloatCurve& curve : curves)
    {
        // A curve may have no class, so null is ruled out before its type is read. Curves of other
        // classes keep their names even if they match.
        if (curve.classID == nullptr || curve.classID->persistentTypeID != kAnimatorPersistentTypeID)
            continue;
        for (int i = 0; i < 7; ++i)
            if (std::strcmp(curve.attribute.c_str(), kFormerRootNames[i]) == 0)
            {
                curve.attribute = kRootNames[i];
                break;
            }
    }
}
} // namespace

// Stores rotations in one of two lists and leaves the other empty, as m_Compressed says, so that
// flag must be transferred before this is called. Both fields are passed in the same order either
// way; only a compressed clip under the omit option stops after the first.
template <typename Transfer> void TransferRotationCurves(AnimationClip& clip, Transfer& transfer)
{
    dynamic_array<QuaternionCurve> unusedCurves{MemLabelId(kMemTempAlloc)};
    dynamic_array<CompressedAnimationCurve> compressed{MemLabelId(kMemTempAlloc)};
    const bool omitCompressed = (transfer.GetOptions() & kTransferOptionOmitCompressedRotations) != 0;
    if (!clip.m_Compressed)
    {
        transfer.Transfer("m_RotationCurves", clip.m_RotationCurves, kMetaHidden);
        transfer.Align();
        transfer.Transfer("m_CompressedRotationCurves", compressed, kMetaHidden);
        transfer.Align();
        return;
    }
    // The plain list of a compressed clip goes through a temporary: writing stores it empty, and
    // reading does not touch the clip's own curves.
    transfer.Transfer("m_RotationCurves", unusedCurves, kMetaHidden);
    transfer.Align();
    if (omitCompressed)
        return;
    // The compressed form exists only during the transfer and is made from the clip's curves for
    // each write. The return above comes first, so a write that omits it does not compress at all.
    if constexpr (Transfer::IsWriting())
        clip.CompressRotationCurves(compressed);
    const bool stored = transfer.Transfer("m_CompressedRotationCurves", compressed, kMetaHidden);
    transfer.Align();
    if constexpr (Transfer::IsReading())
    {
        // If the field was not in the data, the clip's rotation curves stay as they are and are
        // not replaced from an empty list.
        if (stored)
            clip.DecompressRotationCurves(compressed);
    }
}

// Reading rebuilds the constant in the clip's own allocator; other transfers pass the existing one
// or a default. The size goes first because reading uses it to reserve memory before the constant
// arrives.
template <typename Transfer> void TransferMuscleClip(AnimationClip& clip, Transfer& transfer)
{
    transfer.Transfer("m_MuscleClipSize", clip.m_MuscleClipSize);
    void* const outerUserData = transfer.GetUserData();
    vintral::memory::ChainedAllocator scratch{MemLabelId(kMemTempAlloc)};
    vintral::ClipMuscleConstant unset;
    vintral::ClipMuscleConstant* constant = clip.m_MuscleClip;
    vintral::memory::ChainedAllocator* allocator = &clip.m_ClipAllocator;
    if constexpr (Transfer::IsReading())
    {
        // The old constant lives in the memory released next, so the pointer is cleared first. It
        // stays null until the read has ended, and the clip never points to a half-read constant.
        clip.m_MuscleClip = nullptr;
        clip.m_ClipAllocator.ReleaseAll();
        clip.m_ClipAllocator.ReserveStored(clip.m_MuscleClipSize, transfer.GetBytesLeft());
        constant = vintral::NewBlobRecord<vintral::ClipMuscleConstant>(clip.m_ClipAllocator);
    }
    else if (constant == nullptr)
    {
        // Describing or writing a clip without a constant: a default one, made aside.
        constant = &unset;
        allocator = &scratch;
    }
    bool stored = false;
    if (constant != nullptr)
    {
        // The user data carries the allocator to the nested transfer as an untyped pointer. The
        // cast to the base class fixes which type that pointer stands for, and the outer value is
        // put back right after, so later fields do not see this allocator.
        transfer.SetUserData(static_cast<vintral::memory::Allocator*>(allocator));
        stored = transfer.Transfer("m_MuscleClip", *constant);
        transfer.SetUserData(outerUserData);
    }
    if constexpr (Transfer::IsReading())
    {
        // Data without a constant leaves the clip without one.
        if (!stored)
        {
            constant = nullptr;
            clip.m_ClipAllocator.ReleaseAll();
        }
        clip.m_MuscleClip = constant;
    }
}

// The order of the calls is the stored format, so a field that is moved, added or removed changes
// it for all transfer kinds. Some steps also rely on earlier ones: the rotation curves need
// m_Compressed, and the renaming needs the float curves.
template <typename Transfer> void TransferAnimationClipLayout(AnimationClip& clip, Transfer& transfer)
{
    transfer.SetVersion(6);
    transfer.Transfer("m_Legacy", clip.m_Legacy);
    transfer.Transfer("m_Compressed", clip.m_Compressed, kMetaNotEditable);
    transfer.Transfer("m_UseHighQualityCurve", clip.m_UseHighQualityCurve, kMetaNotEditable);
    transfer.Align();
    TransferRotationCurves(clip, transfer);
    transfer.Transfer("m_EulerCurves", clip.m_EulerCurves, kMetaHidden);
    transfer.Align();
    transfer.Transfer("m_PositionCurves", clip.m_PositionCurves, kMetaHidden);
    transfer.Align();
    transfer.Transfer("m_ScaleCurves", clip.m_ScaleCurves, kMetaHidden);
    transfer.Align();
    transfer.Transfer("m_FloatCurves", clip.m_FloatCurves, kMetaHidden);
    transfer.Align();
    if constexpr (std::is_same_v<Transfer, TypeTreeCheckedRead>)
    {
        // The muscle constant is read further down, so on a new clip IsHumanMotion answers from
        // the float curves just loaded. Human clips keep their motion curve names.
        if (transfer.StoredVersionAtMost(4) && !clip.IsHumanMotion())
            RenameMotionCurvesToRoot(clip.m_FloatCurves);
    }
    transfer.Transfer("m_PPtrCurves", clip.m_PPtrCurves, kMetaHidden);
    transfer.Align();
    transfer.Transfer("m_SampleRate", clip.m_SampleRate);
    transfer.Transfer("m_WrapMode", clip.m_WrapMode);
    transfer.Transfer("m_Bounds", clip.m_Bounds);
    TransferMuscleClip(clip, transfer);
    transfer.Transfer("m_ClipBindingConstant", clip.m_ClipBindingConstant);
    transfer.Transfer("m_Events", clip.m_Events, kMetaHidden);
    transfer.Align();
    if constexpr (std::is_same_v<Transfer, TypeTreeCheckedRead>)
    {
        if (transfer.StoredVersionAtMost(5))
        {
            // Versions up to 5 held the clip's kind as a number, which overrides the m_Legacy
            // value transferred above. A stored 1 gives true and a stored 2 false; if the field is
            // absent, the initial 1 stays and the clip becomes legacy.
            int32_t animationType = 1;
            transfer.Transfer("m_AnimationType", animationType);
            clip.m_Legacy = animationType == 1;
        }
    }
    // Runs after all fields are in, since the check compares the indices of the constant with its
    // curves and deltas.
    if constexpr (Transfer::IsReading())
        clip.DropInvalidConstant();
}

IMPLEMENT_TRANSFER_FIELDS(AnimationClip, Motion, TransferAnimationClipLayout)
