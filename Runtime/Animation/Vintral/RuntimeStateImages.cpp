/*
 * Writes runtime state records as relocatable memory images and clones them into a single
 * allocated block. Each VisitFields overload lists a record's fields in image order and serves two
 * visitors: SizeVisitor measures the fixed part, and WriteVisitor emits it. WriteRecord measures
 * first, pushes a block of that size, writes the fields and pops. Pointers met on the way push
 * blocks of their own, and nested records come back through WriteMemoryImage to WriteRecord. The
 * two visitors must agree on every width and alignment, or fields would not fit the block measured
 * for them.
 */
#include "Runtime/Animation/Vintral/RuntimeStateImages.h"

#include <cstring>
#include <type_traits>

namespace vintral
{
namespace
{
// The field rules shared by the size pass and the writer: the visitor sees each field in image
// order with its width and alignment; pointers are 8 bytes aligned to 8.
class SizeVisitor
{
  public:
    // One-byte types are packed without gaps, all others start on a multiple of 4.
    // WriteVisitor::Scalar pads by the same rule.
    template <typename T> void Scalar(const T&) { m_Sizer.Field(sizeof(T), sizeof(T) == 1 ? 1 : 4); }
    void Vector(const float4&) { m_Sizer.Field(16, 16); }
    void Transform(const xform& x)
    {
        Vector(x.t);
        Vector(x.q);
        Vector(x.s);
    }
    // Only the count and the 8-byte pointer belong to the record itself; the elements go into a
    // separate block. The size is therefore the same for an empty and a full array.
    template <typename T> void Array(uint32_t count, const OffsetPtr<T>&, int64_t)
    {
        Scalar(count);
        m_Sizer.Field(8, 8);
    }
    template <typename R> void Record(const OffsetPtr<R>&, int64_t) { m_Sizer.Field(8, 8); }
    template <typename R> void RecordArray(uint32_t count, const OffsetPtr<OffsetPtr<R>>&)
    {
        Scalar(count);
        m_Sizer.Field(8, 8);
    }
    int64_t Finish(int64_t alignment) const { return m_Sizer.Finish(alignment); }

  private:
    MemoryImageSizer m_Sizer;
};

class WriteVisitor
{
  public:
    explicit WriteVisitor(OffsetBlobWriter& writer) : m_Writer(writer) {}
    template <typename T> void Scalar(const T& value)
    {
        Pad(sizeof(T) == 1 ? 1 : 4);
        // The writer is handed a local copy, so the const record stays out of its reach.
        T copy = value;
        m_Writer.Transfer("data", copy);
    }
    void Vector(const float4& v)
    {
        // Padding once is enough: after a 16-byte boundary the four lanes follow each other
        // without gaps.
        Pad(16);
        for (int i = 0; i < 4; ++i)
        {
            float lane = v[i];
            m_Writer.Transfer("data", lane);
        }
    }
    void Transform(const xform& x)
    {
        Vector(x.t);
        Vector(x.q);
        Vector(x.s);
    }
    // A counted array of plain elements of the given image width.
    template <typename T> void Array(uint32_t count, const OffsetPtr<T>& pointer, int64_t alignment)
    {
        Scalar(count);
        // A zero count or a null pointer both mean no array. The pointer field is still written,
        // as absent, so the fields after it keep their places.
        const bool present = count > 0 && !pointer.IsNull();
        Pointer(present, alignment);
        if (!present)
            return;
        // Vectors take 16 bytes in the image even when they are float3, because Vector writes four
        // lanes: three positions need 48 bytes. Other elements keep their own size, such as 1 for
        // a bool.
        const int64_t width = std::is_same_v<T, float3> || std::is_same_v<T, float4> ? 16 : int64_t(sizeof(T));
        m_Writer.Push(width * count, pointer.Get(), alignment);
        for (uint32_t i = 0; i < count; ++i)
        {
            if constexpr (std::is_same_v<T, float3> || std::is_same_v<T, float4>)
                Vector(pointer[i]);
            else
                Scalar(pointer[i]);
        }
        // Returns to the owning record, so that its next field is written behind the pointer and
        // not behind the elements.
        m_Writer.Pop();
    }
    // The alignment passed here has to match the one WriteMemoryImage gives to WriteRecord, which
    // is 8 for state machines and value arrays alike.
    template <typename R> void Record(const OffsetPtr<R>& pointer, int64_t alignment)
    {
        Pointer(!pointer.IsNull(), alignment);
        if (!pointer.IsNull())
            WriteMemoryImage(*pointer, m_Writer);
    }
    // The block of count offsets first, then each record behind everything written so far.
    template <typename R> void RecordArray(uint32_t count, const OffsetPtr<OffsetPtr<R>>& pointer)
    {
        Scalar(count);
        const bool present = count > 0 && !pointer.IsNull();
        Pointer(present, 8);
        if (!present)
            return;
        // Three records need a block of 24 bytes for their offsets. A null entry is written as an
        // absent pointer, so the positions of the others do not shift.
        m_Writer.Push(8 * int64_t(count), pointer.Get(), 8);
        for (uint32_t i = 0; i < count; ++i)
            Record(pointer[i], 8);
        m_Writer.Pop();
    }

  private:
    // Fills the gap with zero bytes: from position 13 to an alignment of 4, three bytes are
    // written and the next field starts at 16. A position already aligned gets none.
    void Pad(int64_t alignment)
    {
        while (m_Writer.GetPosition() % alignment != 0)
        {
            uint8_t zero = 0;
            m_Writer.Transfer("pad", zero);
        }
    }
    void Pointer(bool present, int64_t targetAlignment)
    {
        Pad(8);
        OffsetBlobWriter::ReuseRecord reuse;
        m_Writer.TransferOffsetPtr(present, reuse, targetAlignment);
    }
    OffsetBlobWriter& m_Writer;
};

// The order of these calls is the image layout for both passes. Each transform takes 48 bytes, so
// the pivot starts at 144 and its weight at 160.
template <typename V> void VisitFields(const AvatarRuntimeState& s, V& v)
{
    v.Transform(s.m_AvatarX);
    v.Transform(s.m_LeftFootX);
    v.Transform(s.m_RightFootX);
    v.Vector(s.m_Pivot);
    v.Scalar(s.m_PivotWeight);
    v.Scalar(s.m_FirstEval);
    v.Scalar(s.m_SkeletonPoseOutputReady);
}

// Pointers are followed as they are visited, so the blocks of the state machines come before the
// layer weights, and those before the values.
template <typename V> void VisitFields(const ControllerRuntimeState& s, V& v)
{
    v.RecordArray(s.m_StateMachineCount, s.m_StateMachineMemory);
    v.Array(s.m_LayerCount, s.m_LayerWeights, 4);
    v.Record(s.m_Values, 8);
    v.Scalar(s.m_FirstEval);
    v.Scalar(s.m_InPlayback);
}

template <typename V> void VisitFields(const StateMachineRuntimeState& s, V& v)
{
    v.Array(s.m_MotionSetCount, s.m_MotionSetAutoWeightArray, 4);
    // The order inside the braces here and in the lists below is image order too; moving a name
    // moves its field. Each list has one element type, which sets the width: 4 bytes for the
    // indices and floats, 1 for the flags.
    for (uint32_t index : {s.m_CurrentStateIndex, s.m_NextStateIndex, s.m_ExitStateIndex, s.m_InterruptedStateIndex})
        v.Scalar(index);
    v.Scalar(s.m_TransitionIndex);
    v.Scalar(s.m_TransitionSourceStateIndex);
    v.Scalar(s.m_TransitionType);
    for (float value :
         {s.m_CurrentStatePreviousTime, s.m_NextStatePreviousTime, s.m_InterruptedStatePreviousTime,
          s.m_ExitStatePreviousTime, s.m_CurrentStateDuration, s.m_NextStateDuration, s.m_NextStateBaseDuration,
          s.m_ExitStateDuration, s.m_InterruptedStateDuration, s.m_CurrentStateSpeedModifier,
          s.m_NextStateSpeedModifier, s.m_ExitStateSpeedModifier, s.m_InterruptedStateSpeedModifier,
          s.m_TransitionStartTime, s.m_TransitionTime, s.m_TransitionDuration, s.m_TransitionOffset})
        v.Scalar(value);
    for (bool flag : {s.m_InInterruptedTransition, s.m_InTransition, s.m_InDynamicTransition, s.m_ActiveGotoState,
                      s.m_FixedTransition, s.m_CleanAfterTransition, s.m_ResetPlayableGraph})
        v.Scalar(flag);
}

// Each count takes 4 bytes and 4 of padding before its 8-byte pointer, so the six arrays make a
// record of 96 bytes. The record needs an alignment of only 8, while the vector blocks it points
// to ask for 16.
template <typename V> void VisitFields(const ValueArray& s, V& v)
{
    v.Array(s.m_PositionCount, s.m_PositionValues, 16);
    v.Array(s.m_QuaternionCount, s.m_QuaternionValues, 16);
    v.Array(s.m_ScaleCount, s.m_ScaleValues, 16);
    v.Array(s.m_FloatCount, s.m_FloatValues, 4);
    v.Array(s.m_IntCount, s.m_IntValues, 4);
    v.Array(s.m_BoolCount, s.m_BoolValues, 1);
}

// An empty record is enough, because the size pass counts fixed fields and does not follow
// pointers. The result depends on the type alone.
template <typename R> int64_t Measure(int64_t alignment)
{
    const R empty{};
    SizeVisitor sizer;
    VisitFields(empty, sizer);
    return sizer.Finish(alignment);
}

// The record's block at the image end (the root at 0), its fields, then back to the owner.
template <typename R> void WriteRecord(const R& record, int64_t alignment, OffsetBlobWriter& writer)
{
    writer.Push(Measure<R>(alignment), &record, alignment);
    WriteVisitor visitor(writer);
    VisitFields(record, visitor);
    writer.Pop();
}

// Builds the image in a temporary buffer, then copies it as one block. The copy stays valid at its
// new address because the pointers in it are offsets relative to their own fields. The caller owns
// the block, and one release frees the nested records with it. If the allocation fails, the result
// is null and the size 0.
template <typename R, void (*Write)(const R&, OffsetBlobWriter&)>
void* CloneImage(const R& record, memory::Allocator& allocator, size_t& size)
{
    OffsetBlobWriter::Buffer image;
    OffsetBlobWriter writer(image, 0, kMemoryImagePlatform);
    Write(record, writer);
    void* block = allocator.Allocate(image.size(), 16);
    size = block != nullptr ? image.size() : 0;
    if (block != nullptr)
        std::memcpy(block, image.data(), image.size());
    return block;
}
} // namespace

// These two give the size of the root record alone, without the blocks its pointers lead to.
int64_t MeasureAvatarRuntimeState() { return Measure<AvatarRuntimeState>(16); }
int64_t MeasureControllerRuntimeState() { return Measure<ControllerRuntimeState>(8); }

void WriteAvatarRuntimeStateImage(const AvatarRuntimeState& state, OffsetBlobWriter& writer)
{
    WriteRecord(state, 16, writer);
}
void WriteControllerRuntimeStateImage(const ControllerRuntimeState& state, OffsetBlobWriter& writer)
{
    WriteRecord(state, 8, writer);
}
// This overload and the one below are what WriteVisitor::Record calls for nested records, each of
// which gets its own block.
void WriteMemoryImage(const StateMachineRuntimeState& state, OffsetBlobWriter& writer)
{
    WriteRecord(state, 8, writer);
}
void WriteMemoryImage(const ValueArray& values, OffsetBlobWriter& writer) { WriteRecord(values, 8, writer); }

void* CloneAvatarRuntimeState(const AvatarRuntimeState& state, memory::Allocator& allocator, size_t& size)
{
    return CloneImage<AvatarRuntimeState, WriteAvatarRuntimeStateImage>(state, allocator, size);
}
// The clone holds the state machines, layer weights and values as well, all in the one block whose
// full length is returned in size.
void* CloneControllerRuntimeState(const ControllerRuntimeState& state, memory::Allocator& allocator, size_t& size)
{
    return CloneImage<ControllerRuntimeState, WriteControllerRuntimeStateImage>(state, allocator, size);
}
} // namespace vintral
