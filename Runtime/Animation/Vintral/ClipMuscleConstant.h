/*
 * Each record lists its fields once in a Transfer template, and the transfer type passed in
 * decides what happens to them. Variable-length arrays are held as a count beside an offset
 * pointer, and the two go through TransferBlobArray together. ClipMuscleConstant is the root: it
 * reaches the curves through m_Clip, and its Transfer ends by upgrading data read from an older
 * stored version. ClipCurveCount gives the number of floats that sampling the clip needs room for.
 */
#pragma once
// The runtime data of an animation clip, one relocatable blob: pose deltas and root-motion
// reference transforms, the sampled curves (streamed, dense, constant), their binding, the map
// from the 200 generic curve slots to curves, per-value loop deltas and the looping options.
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"
#include "Runtime/Animation/Vintral/ValueArray.h"
#include "Runtime/Animation/Vintral/Xform.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <cstdint>
#include <type_traits>

namespace vintral
{
// UpgradeFromStoredVersion relies on this size: its last move writes slot 196 + 3 = 199, the end
// of the array.
constexpr int32_t kClipSlotCount = 200;

// The data is a run of frames in 32-bit words: a frame time, a key count, then five words per key
// (the curve index and four float coefficients as raw bits). A frame with two keys therefore takes
// 2 + 2 * 5 = 12 words.
struct StreamedClip
{
    // Counts 32-bit words, not bytes, frames or keys.
    uint32_t m_DataCount = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "data", m_DataCount, data);
        transfer.Transfer("curveCount", curveCount);
    }
};

// Samples are stored frame by frame, with one float per curve in each frame. With two curves,
// curve 1 of frame 2 is sample 2 * 2 + 1 = 5.
struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    // The time of frame 0. A time maps to the frame position (time - m_BeginTime) * m_SampleRate.
    float m_BeginTime = 0.0f;
    // Must be at least m_FrameCount * m_CurveCount, which ValidateClip checks before sampling
    // indexes the array.
    uint32_t m_SampleCount = 0;
    OffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_FrameCount", m_FrameCount);
        transfer.Transfer("m_CurveCount", m_CurveCount);
        transfer.Transfer("m_SampleRate", m_SampleRate);
        transfer.Transfer("m_BeginTime", m_BeginTime);
        TransferBlobArray(transfer, "m_SampleArray", m_SampleCount, m_SampleArray);
    }
};

// One float per curve, so m_DataCount is also the number of constant curves.
struct ConstantClip
{
    uint32_t m_DataCount = 0;
    OffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <typename T> void Transfer(T& transfer) { TransferBlobArray(transfer, "data", m_DataCount, data); }
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_StreamedClip", m_StreamedClip);
        transfer.Transfer("m_DenseClip", m_DenseClip);
        transfer.Transfer("m_ConstantClip", m_ConstantClip);
        transfer.Transfer("m_Binding", m_Binding);
    }
};

struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_Start", m_Start);
        transfer.Transfer("m_Stop", m_Stop);
    }
};

// The alignment also rounds the size up to a multiple of 16, and storage obtained by hand for an
// instance has to be aligned to match.
struct alignas(16) ClipMuscleConstant
{
    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_StopX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    float3 m_AverageSpeed{0.0f, 0.0f, 0.0f};
    // May be null, in which case ClipCurveCount reports 0 curves.
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    // Has no initializer here; the constructor sets every slot to -1, which is no valid curve
    // index.
    int32_t m_IndexArray[kClipSlotCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant();
    // Older stored versions: the loop flag came from the loop-blend flag (1), and three slots
    // were inserted at 48 (2).
    void UpgradeFromStoredVersion(int32_t storedVersion);

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <typename T> void Transfer(T& transfer);
};

// The upgrade comes last because it works on fields that must already be read: m_LoopBlend and the
// whole of m_IndexArray.
template <typename T> void ClipMuscleConstant::Transfer(T& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer("m_DeltaPose", m_DeltaPose);
    transfer.Transfer("m_StartX", m_StartX);
    transfer.Transfer("m_StopX", m_StopX);
    transfer.Transfer("m_LeftFootStartX", m_LeftFootStartX);
    transfer.Transfer("m_RightFootStartX", m_RightFootStartX);
    transfer.Transfer("m_AverageSpeed", m_AverageSpeed);
    transfer.Transfer("m_Clip", m_Clip);
    transfer.Transfer("m_StartTime", m_StartTime);
    transfer.Transfer("m_StopTime", m_StopTime);
    transfer.Transfer("m_OrientationOffsetY", m_OrientationOffsetY);
    transfer.Transfer("m_Level", m_Level);
    transfer.Transfer("m_CycleOffset", m_CycleOffset);
    transfer.Transfer("m_AverageAngularSpeed", m_AverageAngularSpeed);
    TransferStaticVector(transfer, "m_IndexArray", m_IndexArray, kClipSlotCount);
    TransferBlobArray(transfer, "m_ValueArrayDelta", m_ValueArrayDeltaCount, m_ValueArrayDelta);
    TransferBlobArray(transfer, "m_ValueArrayReferencePose", m_ValueArrayReferencePoseCount, m_ValueArrayReferencePose);
    transfer.Transfer("m_Mirror", m_Mirror);
    transfer.Transfer("m_LoopTime", m_LoopTime);
    transfer.Transfer("m_LoopBlend", m_LoopBlend);
    transfer.Transfer("m_LoopBlendOrientation", m_LoopBlendOrientation);
    transfer.Transfer("m_LoopBlendPositionY", m_LoopBlendPositionY);
    transfer.Transfer("m_LoopBlendPositionXZ", m_LoopBlendPositionXZ);
    transfer.Transfer("m_StartAtOrigin", m_StartAtOrigin);
    transfer.Transfer("m_KeepOriginalOrientation", m_KeepOriginalOrientation);
    transfer.Transfer("m_KeepOriginalPositionY", m_KeepOriginalPositionY);
    transfer.Transfer("m_KeepOriginalPositionXZ", m_KeepOriginalPositionXZ);
    transfer.Transfer("m_HeightFromFeet", m_HeightFromFeet);
    // Eleven one-byte flags come just before this, so the position in the data is brought back to
    // an aligned one.
    transfer.Align();
    // Only this reader is asked for the stored version; for other transfer types the block is
    // discarded, so they need no StoredVersionAtMost.
    if constexpr (std::is_same_v<T, TypeTreeCheckedRead>)
    {
        // The lower version is tested first because version 1 data also satisfies "at most 2" and
        // would otherwise miss the loop flag step.
        if (transfer.StoredVersionAtMost(1))
            UpgradeFromStoredVersion(1);
        else if (transfer.StoredVersionAtMost(2))
            UpgradeFromStoredVersion(2);
    }
}

// Streamed, dense and constant curve counts together: the length of a clip's output.
uint32_t ClipCurveCount(const Clip& clip);
// Follows m_Clip and gives 0 when it is null.
uint32_t ClipCurveCount(const ClipMuscleConstant& constant);
} // namespace vintral
