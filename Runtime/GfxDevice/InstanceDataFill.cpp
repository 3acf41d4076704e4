/*
 * Writes per-instance shader values into constant-buffer blocks, reading them either from render
 * nodes and the render loop's instance list or from the arrays of one property sheet. Both sources
 * go through the same property walk, which joins complete groups, rejects what cannot be stored
 * and hands the rest to the source's filler. The fillers fetch plain floats, and one store routine
 * converts them to the property's storage class and pads or cuts them. A job is built from an
 * instancing layout, completed by its scheduler with blocks and source, then run once and freed.
 * The instance list has to be written with the same offsets that the layout computation here
 * returns.
 */
#include "Runtime/GfxDevice/InstanceDataFill.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RenderNodeQueue/DefaultLightProbeCoefficients.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Scratch size for one instance's built-in value. The longest value written there is a group of
// four float4s, 16 floats, so it fits.
constexpr uint32_t kMaxUnitFloats = 32;
// Seven float4 coefficients at two 8-byte units each.
constexpr uint32_t kLightProbeUnits = 14;
constexpr uint32_t kFloat4Units = 2;

bool HasAnyBit(uint32_t mask, int32_t first, int32_t last)
{
    // Builds a mask of the bits first to last inclusive: for 2 and 4 it is 31 & ~3, bits 2, 3 and
    // 4. Shifting 2u instead of 1u by last + 1 keeps the shift defined even for last = 31, where
    // the result wraps to all ones.
    const uint32_t bits = ((2u << last) - 1u) & ~((1u << first) - 1u);
    return (mask & bits) != 0;
}

// The component counts each storage class can hold.
bool AcceptsComponents(InstancedStorageClass storage, uint32_t components)
{
    // Integer values stop at four components. The larger sizes below, up to a pair of 16-component
    // matrices, are for float and half storage.
    if (storage == kInstancedInt)
        return components >= 1 && components <= 4;
    switch (components)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 12:
    case 16:
    case 32: return true;
    default: return false;
    }
}

// Copies of the common whole-value sizes compile to plain moves.
template <uint32_t Floats> bool CopyFloatsIf(uint8_t* destination, const float* source, uint32_t floats)
{
    // The size is a template argument, so the copy has a constant length. False tells the caller
    // to try the next size.
    if (floats != Floats)
        return false;
    std::memcpy(destination, source, Floats * sizeof(float));
    return true;
}

// Writes count source floats into a value of `components` components of the storage class; the
// components the source lacks are zero.
inline void StoreValue(uint8_t* destination, InstancedStorageClass storage, const float* source, uint32_t count,
                       uint32_t components)
{
    // A source longer than the value is cut: a 16-float matrix stored into 12 components keeps its
    // first 12 floats.
    count = std::min(count, components);
    switch (storage)
    {
    case kInstancedFloat:
        // The chain stops at the first size that matches, and the copy has then been made. Other
        // sizes, and values that need padding, fall through to the general copy below.
        if (count == components &&
            (CopyFloatsIf<16>(destination, source, count) || CopyFloatsIf<4>(destination, source, count) ||
             CopyFloatsIf<1>(destination, source, count)))
            break;
        // With 4 source floats and 6 components, 16 bytes are copied and the following 8 are
        // zeroed.
        std::memcpy(destination, source, count * sizeof(float));
        std::memset(destination + count * sizeof(float), 0, (components - count) * sizeof(float));
        break;
    case kInstancedHalf:
        for (uint32_t c = 0; c < components; ++c)
        {
            // The test on c comes before the read, so a short source is never read past its end.
            const uint16_t half = c < count ? FloatToHalf(source[c]) : 0;
            // memcpy lets the destination have any alignment, since it is only a byte position
            // inside a block.
            std::memcpy(destination + c * sizeof(uint16_t), &half, sizeof(half));
        }
        break;
    case kInstancedInt:
        for (uint32_t c = 0; c < components; ++c)
        {
            const int32_t value = c < count ? SaturatingTruncate(source[c]) : 0;
            std::memcpy(destination + c * sizeof(int32_t), &value, sizeof(value));
        }
        break;
    }
}

// Wraps an id that already exists; no name string is looked up.
FastPropertyName NameFromId(int32_t nameId)
{
    FastPropertyName name;
    name.index = nameId;
    return name;
}

const char* PropertyName(uint32_t nameId) { return NameFromId(static_cast<int32_t>(nameId)).GetName(); }

// The format must contain exactly one %s, which receives the property's name.
void WarnProperty(const char* format, uint32_t nameId)
{
    PostLogMessage(FormatString(format, PropertyName(nameId)).c_str(), kLogModeWarning);
}

// The object-to-world matrix, its affine inverse (zeros when it has none) or both, each cut to the
// property's components.
inline void WriteMatrixAndInverse(uint8_t* destination, const Matrix4x4f& world, bool matrix, bool inverse,
                                  uint32_t matrixComponents)
{
    if (matrix)
    {
        StoreValue(destination, kInstancedFloat, world.GetPtr(), 16, matrixComponents);
        // When both matrices are wanted the inverse follows directly: with 16 components each it
        // starts 64 bytes after the matrix.
        destination += matrixComponents * sizeof(float);
    }
    if (inverse)
    {
        Matrix4x4f worldToObject;
        InvertMatrix4x4Affine(world, worldToObject);
        StoreValue(destination, kInstancedFloat, worldToObject.GetPtr(), 16, matrixComponents);
    }
}

// One property of a job, or a complete group written as one value.
struct FillTarget
{
    // For a group this is the first member, whose storage class and offset stand for the whole
    // group.
    const InstancedProperty* head;
    // For a group, the sum over its members.
    uint32_t components;
    bool group;
    // Where instance 0 of the job goes; instance i lies i * stride bytes further on.
    uint8_t* first;
    uint32_t stride;
};

// The job's instances and the nodes they name. Loops copy it into a local, so that the compiler
// need not reload it after every byte written into a block.
struct InstanceView
{
    // Already advanced by the job's firstInstance, so index 0 is the first instance to fill.
    const uint64_t* first;
    // In 8-byte units, unlike the byte stride of a FillTarget.
    uint32_t stride;
    uint32_t count;
    const RenderNode* nodes;
    uint32_t nodeCount;

    const uint64_t* Instance(uint32_t i) const { return first + static_cast<size_t>(i) * stride; }
    const RenderNode& Node(const uint64_t* instance) const
    {
        const uint32_t index = GetInstanceNodeIndex(instance);
        // The node count is kept only for this check; the index comes straight from the list.
        VORUN_ASSERT(index < nodeCount, "instance names a node outside the queue");
        return nodes[index];
    }
};

class RenderNodeFill
{
  public:
    // Dereferences the job's queue, so it must be set. An empty queue gets a null node pointer
    // because there is no node 0 to take the address of. The job is held by reference and must
    // outlive the filler.
    explicit RenderNodeFill(const InstanceFillJob& job)
        : m_Job(job), m_View{job.instances + static_cast<size_t>(job.firstInstance) * job.listLayout.stride,
                             job.listLayout.stride, job.instanceCount,
                             job.queue->GetNodeCount() != 0 ? &job.queue->GetNode(0) : nullptr,
                             job.queue->GetNodeCount()}
    {
    }

    void Run();
    void FillCustom(const FillTarget& target) const;
    void FillBuiltin(const FillTarget& target) const;

  private:
    const InstanceFillJob& m_Job;
    const InstanceView m_View;

    void FillObjectToWorld(const FillTarget& target) const;
    // The floats of a built-in (or a group headed by it) for one instance; the count written.
    uint32_t BuiltinValues(uint8_t builtin, bool group, const uint64_t* instance, float* out) const;
};

// Whether the fill family can write the built-in (or the group it heads) in the storage class.
bool HandlesBuiltin(uint8_t builtin, InstancedStorageClass storage)
{
    if (storage == kInstancedInt)
        return false;
    // Float storage needs no conversion, so no built-in is refused.
    if (storage == kInstancedFloat)
        return true;
    // Half storage is limited to one contiguous run of built-ins, so this test depends on the
    // order of the enum.
    return builtin >= kInstancingBuiltinSpriteFlip && builtin <= kInstancingBuiltinProbesOcclusion;
}

// Walks the job's properties in order; a complete group whose head is not in the skip mask is
// written as one value. The filler writes what the family can fill.
template <typename Filler> void WalkProperties(const InstanceFillJob& job, uint32_t skipMask, const Filler& filler)
{
    const dynamic_array<InstancedProperty>& properties = job.properties;
    const size_t count = properties.size();
    for (size_t p = 0; p < count; ++p)
    {
        const InstancedProperty& property = properties[p];
        // Starts out as a single property; the group case below only changes the flag and the
        // component count.
        FillTarget target{&property, property.components, false,
                          static_cast<uint8_t*>(job.blocks[property.bufferIndex]) + property.offset, property.stride};
        size_t members = 1;
        // The range test comes first so that a property without a built-in never reaches the
        // shifts.
        if (property.builtin < kInstancingBuiltinCount && (job.completeGroups & (1u << property.builtin)) != 0 &&
            (skipMask & (1u << property.builtin)) == 0)
        {
            // The members of a complete group must be adjacent in the property list, head first,
            // because they are read as p, p + 1 and so on.
            members = GetInstancingBuiltinInfo(property.builtin).groupSize;
            target.group = true;
            target.components = 0;
            for (size_t m = 0; m < members; ++m)
                target.components += properties[p + m].components;
        }
        const InstancedStorageClass storage = property.StorageClass();
        // A refused property is reported and its bytes in the block are left unwritten, while the
        // walk goes on with the next one.
        if (!AcceptsComponents(storage, target.components))
            WarnProperty("Instancing: Ignore property '%s' because the data type is not supported. Values are "
                         "undefined.",
                         property.nameId);
        else if (property.builtin == kInstancingBuiltinNone)
        {
            // 32 components only make sense for a matrix pair. A custom property's source holds at
            // most 16 floats.
            if (target.components == 32)
                WarnProperty("Instancing: Unhandled property '%s'. Values are undefined.", property.nameId);
            else
                filler.FillCustom(target);
        }
        else if (!HandlesBuiltin(property.builtin, storage))
            WarnProperty("Instancing: Unhandled property '%s'. Values are undefined.", property.nameId);
        else
            filler.FillBuiltin(target);
        // Steps over the members already covered, also when the group was refused. A group of four
        // at p = 3 moves p to 6, and the loop's increment then reaches 7.
        p += members - 1;
    }
}

// A zero mask means that complete groups are always written whole, since the list and the nodes
// hold their members together.
void RenderNodeFill::Run() { WalkProperties(m_Job, 0, *this); }

void RenderNodeFill::FillCustom(const FillTarget& target) const
{
    const InstancedProperty& property = *target.head;
    const int32_t kind = property.Shape() == kInstancedScalar   ? kShaderPropFloat
                         : property.Shape() == kInstancedVector ? kShaderPropVector
                                                                : kShaderPropMatrix;
    // How many floats the sheet stores for this kind, which may differ from the number of
    // components the block wants.
    const uint32_t storedFloats = ShaderPropertySheet::ElementBytes(kind) / sizeof(float);
    const InstancedStorageClass storage = property.StorageClass();
    const uint32_t components = target.components;
    const uint32_t stride = target.stride;
    uint8_t* const first = target.first;
    const InstanceView view = m_View;
    const ShaderPropertySheet* const defaultSheet = m_Job.defaultSheet;
    // Stands in for a value found in neither sheet; 16 floats cover the largest kind, a matrix.
    static const float kZeros[16] = {};
    // The result of the last lookup. It is reused for following instances whose sheets share a
    // layout, so a long run of like materials costs one lookup.
    InstanceValueSource found = kInstanceValueNotFound;
    uint32_t offset = 0;
    uint32_t lastHash = 0;
    const ShaderPropertySheet* lastSheet = nullptr;
    const float* values = kZeros;
    for (uint32_t i = 0; i < view.count; ++i)
    {
        const uint64_t* instance = view.Instance(i);
        const RenderNodeCustomProps& props = view.Node(instance).GetCustomProps(GetInstanceMaterialIndex(instance));
        // Sheets with the same hash share a layout: the position found for the first one serves
        // the run. A sheet too short for that position is looked up again.
        const bool sameRun = i > 0 && props.hash == lastHash &&
                             (props.sheet == lastSheet ||
                              (props.sheet != nullptr && lastSheet != nullptr &&
                               (found != kInstanceValueInInstanceSheet ||
                                offset + storedFloats * sizeof(float) <= props.sheet->GetAllValueBytes().size())));
        if (!sameRun)
        {
            int32_t index = -1;
            found = FindInstanceValue(static_cast<int32_t>(property.nameId), kind, props.sheet, defaultSheet, index,
                                      offset);
            // A default or zero value stays the same for the whole run, so its pointer is set once
            // here.
            values = found == kInstanceValueInDefaultSheet
                         ? reinterpret_cast<const float*>(defaultSheet->GetAllValueBytes().data() + offset)
                         : kZeros;
        }
        // Updated for each instance, not just after a lookup, so the comparison is always with the
        // instance directly before.
        lastHash = props.hash;
        lastSheet = props.sheet;
        // Sheets in a run share the offset but not the memory, so the pointer is taken anew from
        // each instance's own sheet.
        if (found == kInstanceValueInInstanceSheet)
            values = reinterpret_cast<const float*>(props.sheet->GetAllValueBytes().data() + offset);
        StoreValue(first + static_cast<size_t>(i) * stride, storage, values, storedFloats, components);
    }
}

uint32_t RenderNodeFill::BuiltinValues(uint8_t builtin, bool group, const uint64_t* instance, float* out) const
{
    const RenderNode& node = m_View.Node(instance);
    const InstanceListLayout& layout = m_Job.listLayout;
    auto copyUnits = [&](uint32_t unit, uint32_t floats)
    {
        // unit counts 8-byte list units while floats counts 4-byte values, so a float4 spans two
        // units.
        std::memcpy(out, instance + unit, floats * sizeof(float));
        return floats;
    };
    switch (builtin)
    {
    case kInstancingBuiltinLODFade:
    {
        const float f = node.lodFade;
        // A positive fade is rounded down to sixteenths and capped at 15/16: 0.99 gives 15.84,
        // then 15, then 0.9375, and 1.0 gives 0.9375 as well. Zero or a negative fade passes
        // through with its sign removed, so -0.25 gives 0.25.
        out[0] = f <= 0.0f ? -f : std::min(std::floor(16.0f * f), 15.0f) / 16.0f;
        return 1;
    }
    case kInstancingBuiltinSpriteFlip:
    case kInstancingBuiltinSpriteColor:
    {
        // The cast is valid only for a sprite node's record; FillBuiltin checks the draw callback
        // before it calls here.
        const SpriteRenderNodeData* sprite = static_cast<const SpriteRenderNodeData*>(node.rendererData);
        uint32_t n = 0;
        if (builtin == kInstancingBuiltinSpriteFlip)
        {
            // The low byte and the bits above it each hold one flip flag, turned from 0 or 1 into
            // a factor of 1 or -1. A flip of 0x0100 gives 1 and -1.
            out[n++] = 1.0f - 2.0f * static_cast<float>(sprite->flip & 0xFF);
            out[n++] = 1.0f - 2.0f * static_cast<float>(sprite->flip >> 8);
        }
        // A group headed by the flip carries the colour behind it, 2 + 4 = 6 floats; a lone colour
        // starts at out[0].
        if (builtin == kInstancingBuiltinSpriteColor || group)
        {
            std::memcpy(out + n, sprite->color, sizeof(sprite->color));
            n += 4;
        }
        return n;
    }
    case kInstancingBuiltinProbesOcclusion: return copyUnits(layout.probesOcclusion, 4);
    case kInstancingBuiltinLightmapST:
    case kInstancingBuiltinDynamicLightmapST:
        // The two scale-offsets lie side by side in the list. The dynamic one alone starts two
        // units further on, and the group copies both as 8 floats.
        return copyUnits(layout.lightmapST + (builtin - kInstancingBuiltinLightmapST) * kFloat4Units, group ? 8 : 4);
    default:
    {
        // The light-probe float4s: one, or the three or four of a group.
        const uint32_t floats = !group ? 4 : builtin == kInstancingBuiltinSHAr ? 12 : 16;
        // The coefficients follow each other in enum order, so the distance from SHAr times two
        // units finds the start, and a group is one contiguous copy.
        return copyUnits(layout.lightProbes + (builtin - kInstancingBuiltinSHAr) * kFloat4Units, floats);
    }
    }
}

void RenderNodeFill::FillObjectToWorld(const FillTarget& target) const
{
    const InstancedProperty& property = *target.head;
    const bool matrix = property.builtin == kInstancingBuiltinObjectToWorld;
    // A group is headed by the object-to-world matrix and needs both. A property on its own needs
    // one of them, and the inverse is derived from the node's matrix rather than read.
    const bool inverse = target.group || !matrix;
    // A group's components are split evenly, 32 into 16 and 16.
    const uint32_t matrixComponents = target.group ? target.components / 2 : target.components;
    const uint32_t stride = target.stride;
    uint8_t* const first = target.first;
    const InstanceView view = m_View;
    for (uint32_t i = 0; i < view.count; ++i)
    {
        WriteMatrixAndInverse(first + static_cast<size_t>(i) * stride, view.Node(view.Instance(i)).worldMatrix, matrix,
                              inverse, matrixComponents);
    }
}

void RenderNodeFill::FillBuiltin(const FillTarget& target) const
{
    const InstancedProperty& property = *target.head;
    const uint8_t builtin = property.builtin;
    // Matrices bypass the scratch array and are written directly from the node.
    if (builtin == kInstancingBuiltinObjectToWorld || builtin == kInstancingBuiltinWorldToObject)
    {
        FillObjectToWorld(target);
        return;
    }
    // The first instance decides for the whole property: if it is no sprite, one warning is logged
    // and nothing is written. The count is tested first because instance 0 must exist to be
    // examined.
    if ((builtin == kInstancingBuiltinSpriteFlip || builtin == kInstancingBuiltinSpriteColor) &&
        (m_View.count == 0 || !IsSpriteRendererNode(m_View.Instance(0), *m_Job.queue)))
        return;
    float values[kMaxUnitFloats];
    for (uint32_t i = 0; i < m_View.count; ++i)
    {
        const uint64_t* instance = m_View.Instance(i);
        // A sprite value is read only from a sprite node's own record.
        if ((builtin == kInstancingBuiltinSpriteFlip || builtin == kInstancingBuiltinSpriteColor) &&
            !IsSpriteRenderNodeDrawCallback(m_View.Node(instance).drawCallback))
            continue;
        const uint32_t count = BuiltinValues(builtin, target.group, instance, values);
        StoreValue(target.first + static_cast<size_t>(i) * target.stride, property.StorageClass(), values, count,
                   target.components);
    }
}

// The sheet member: instance i is element firstInstance + i of the sheet's arrays.
class SheetFill
{
  public:
    // Keeps references to the job and to the source inside it, so the job has to live until Run
    // returns.
    explicit SheetFill(const InstanceFillJob& job) : m_Job(job), m_Source(job.sheetSource) {}

    // The mask splits groups whose members must each be looked up under their own name, since
    // separate sheet arrays cannot be copied as one value.
    void Run() { WalkProperties(m_Job, m_Source.skipMask, *this); }
    void FillCustom(const FillTarget& target) const { FillLookedUp(target, kZeroFloats); }
    void FillBuiltin(const FillTarget& target) const;

  private:
    static constexpr float kZeroFloats[16] = {};
    // Fallback for probe occlusion, where a missing value means 1 in each channel instead of 0.
    static constexpr float kOneFloats[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    const InstanceFillJob& m_Job;
    const InstancedSheetSource& m_Source;

    // The sheet's elements while its array lasts, then the default sheet's value, else fallback.
    void FillLookedUp(const FillTarget& target, const float* fallback) const;
    // The same value for every instance.
    void FillConstant(const FillTarget& target, const float* values, uint32_t count) const;
    // SHC's fourth component from the sheet's probe-occlusion array at the occlusion channel.
    void ReplaceOcclusionChannel(const FillTarget& target) const;
};

void SheetFill::FillLookedUp(const FillTarget& target, const float* fallback) const
{
    const InstancedProperty& property = *target.head;
    const int32_t kind = property.Shape() == kInstancedScalar   ? kShaderPropFloat
                         : property.Shape() == kInstancedVector ? kShaderPropVector
                                                                : kShaderPropMatrix;
    const uint32_t elementBytes = ShaderPropertySheet::ElementBytes(kind);
    const FastPropertyName name = NameFromId(static_cast<int32_t>(property.nameId));
    // Without a sheet, or without the property in it, the available count becomes 0 and all
    // instances take the other value.
    const int32_t index = m_Source.sheet != nullptr ? m_Source.sheet->FindProperty(kind, name) : -1;
    const uint32_t available = index >= 0 ? static_cast<uint32_t>(m_Source.sheet->GetArraySize(index)) : 0;
    const uint8_t* elements = index >= 0 ? m_Source.sheet->GetValueBytes(index) : nullptr;
    const float* otherwise = fallback;
    if (const ShaderPropertySheet* defaultSheet = m_Job.defaultSheet)
    {
        const int32_t fallbackIndex = defaultSheet->FindProperty(kind, name);
        // A value in the default sheet takes precedence over the caller's constant fallback.
        if (fallbackIndex >= 0)
            otherwise = reinterpret_cast<const float*>(defaultSheet->GetValueBytes(fallbackIndex));
    }
    for (uint32_t i = 0; i < m_Job.instanceCount; ++i)
    {
        const uint32_t element = m_Job.firstInstance + i;
        // With firstInstance 6, an array of 8 and 4 instances, elements 6 and 7 come from the
        // array and the last two instances get the other value.
        const float* values =
            element < available ? reinterpret_cast<const float*>(elements + static_cast<size_t>(element) * elementBytes)
                                : otherwise;
        StoreValue(target.first + static_cast<size_t>(i) * target.stride, property.StorageClass(), values,
                   elementBytes / sizeof(float), target.components);
    }
}

void SheetFill::FillConstant(const FillTarget& target, const float* values, uint32_t count) const
{
    for (uint32_t i = 0; i < m_Job.instanceCount; ++i)
        StoreValue(target.first + static_cast<size_t>(i) * target.stride, target.head->StorageClass(), values, count,
                   target.components);
}

void SheetFill::ReplaceOcclusionChannel(const FillTarget& target) const
{
    const int32_t channel = m_Source.occlusionChannel;
    // The channel is -1 when a fixed occlusion value was given. A target with fewer than four
    // components has no fourth one to replace.
    if (channel < 0 || channel > 3 || target.components < 4 || m_Source.sheet == nullptr)
        return;
    const int32_t index = m_Source.sheet->FindProperty(
        kShaderPropVector, NameFromId(GetInstancingBuiltinPlainName(kInstancingBuiltinProbesOcclusion)));
    if (index < 0)
        return;
    const uint32_t available = static_cast<uint32_t>(m_Source.sheet->GetArraySize(index));
    const Vector4f* occlusion = reinterpret_cast<const Vector4f*>(m_Source.sheet->GetValueBytes(index));
    const uint32_t componentBytes = target.head->ComponentBytes();
    for (uint32_t i = 0; i < m_Job.instanceCount; ++i)
    {
        const uint32_t element = m_Job.firstInstance + i;
        // Past the end of the occlusion array the component keeps what the preceding lookup wrote.
        if (element >= available)
            continue;
        // Treats the vector as four consecutive floats, so channel 2 reads z.
        const float value = (&occlusion[element].x)[channel];
        // Skips three components of the stored size, 12 bytes for floats, and overwrites just the
        // fourth.
        StoreValue(target.first + static_cast<size_t>(i) * target.stride + 3 * componentBytes,
                   target.head->StorageClass(), &value, 1, 1);
    }
}

void SheetFill::FillBuiltin(const FillTarget& target) const
{
    const uint8_t builtin = target.head->builtin;
    switch (builtin)
    {
    case kInstancingBuiltinObjectToWorld:
    case kInstancingBuiltinWorldToObject:
    {
        const bool matrix = builtin == kInstancingBuiltinObjectToWorld;
        const uint32_t matrixComponents = target.group ? target.components / 2 : target.components;
        for (uint32_t i = 0; i < m_Job.instanceCount; ++i)
        {
            const uint32_t element = m_Job.firstInstance + i;
            // A sheet without matrices, or with fewer than there are instances, draws the
            // remaining instances with the identity.
            const Matrix4x4f& world = m_Source.objectToWorld != nullptr && element < m_Source.objectToWorldCount
                                          ? m_Source.objectToWorld[element]
                                          : Matrix4x4f::identity;
            WriteMatrixAndInverse(target.first + static_cast<size_t>(i) * target.stride, world, matrix,
                                  target.group || !matrix, matrixComponents);
        }
        return;
    }
    case kInstancingBuiltinProbesOcclusion:
        // A value given for the whole draw wins over the sheet's per-instance array.
        if ((m_Source.given & InstancedSheetSource::kGivenOcclusion) != 0)
            FillConstant(target, &m_Source.occlusion.x, 4);
        else
            FillLookedUp(target, kOneFloats);
        return;
    default: break;
    }
    if (builtin >= kInstancingBuiltinSHAr && builtin <= kInstancingBuiltinSHC)
    {
        // The coefficients before SHBr belong to the first set of three and the others to the
        // second set of four. Each set is either given or looked up independently of the other.
        const bool first = builtin < kInstancingBuiltinSHBr;
        const uint8_t flag = first ? InstancedSheetSource::kGivenFirstSet : InstancedSheetSource::kGivenSecondSet;
        if ((m_Source.given & flag) != 0)
        {
            const Vector4f* set = first ? m_Source.firstSet : m_Source.secondSet;
            const uint32_t at = builtin - (first ? kInstancingBuiltinSHAr : kInstancingBuiltinSHBr);
            // A group reads the set's vectors as one run of 12 or 16 floats. A single coefficient
            // takes 4 from its own vector, index 3 for SHC.
            FillConstant(target, &set[at].x, target.group ? (first ? 12u : 16u) : 4u);
            return;
        }
        FillLookedUp(target, kZeroFloats);
        // Must follow the lookup, which writes all of SHC and would overwrite the replaced
        // component. When the second set is given the method has already returned, so the given
        // SHC stays intact.
        if (builtin == kInstancingBuiltinSHC)
            ReplaceOcclusionChannel(target);
        return;
    }
    // LODFade, the sprite values and the lightmap scale-offsets come from the sheet by name.
    FillLookedUp(target, kZeroFloats);
}
} // namespace

InstanceListLayout GetInstanceListLayout(uint32_t builtinMask)
{
    // Unit 0 holds the node and material indices, so parts start at 1 and an offset of 0 can mean
    // absent. With all parts present the offsets are 1, 15 and 17, and the stride is 21.
    InstanceListLayout layout{1, 0, 0, 0};
    // One coefficient in use reserves room for all seven, which keeps their positions fixed
    // relative to each other.
    if (HasAnyBit(builtinMask, kInstancingBuiltinSHAr, kInstancingBuiltinSHC))
    {
        layout.lightProbes = layout.stride;
        layout.stride += kLightProbeUnits;
    }
    if ((builtinMask & (1u << kInstancingBuiltinProbesOcclusion)) != 0)
    {
        layout.probesOcclusion = layout.stride;
        layout.stride += kFloat4Units;
    }
    if (HasAnyBit(builtinMask, kInstancingBuiltinLightmapST, kInstancingBuiltinDynamicLightmapST))
    {
        layout.lightmapST = layout.stride;
        // Room for both scale-offsets is taken even if only one is used, because the dynamic one
        // is found at a fixed distance behind the other.
        layout.stride += 2 * kFloat4Units;
    }
    return layout;
}

// Sets up only what the layout determines. The blocks, the instance range and the list with its
// queue, or the sheet source with its flag, have to be set before the job runs. The default sheet
// is kept as a bare pointer, so it must outlive the job.
InstanceFillJob::InstanceFillJob(const InstancingProps& layout)
    : properties(MemLabelId(kMemTempJobAlloc)), completeGroups(layout.GetCompleteGroups()),
      blocks(MemLabelId(kMemTempJobAlloc)), firstInstance(0), instanceCount(0), defaultSheet(layout.GetDefaultSheet()),
      instances(nullptr), listLayout(GetInstanceListLayout(layout.GetBuiltinMask())), queue(nullptr), fromSheet(false)
{
    // The properties are copied so that the job does not depend on the layout's own array
    // afterwards.
    properties.assign(layout.GetProperties().data(), layout.GetProperties().data() + layout.GetProperties().size());
}

void FillInstancesFromRenderNodes(const InstanceFillJob& job) { RenderNodeFill(job).Run(); }
void FillInstancesFromSheet(const InstanceFillJob& job) { SheetFill(job).Run(); }

void RunInstanceFillJob(void* job)
{
    InstanceFillJob* fill = static_cast<InstanceFillJob*>(job);
    if (fill->fromSheet)
        FillInstancesFromSheet(*fill);
    else
        FillInstancesFromRenderNodes(*fill);
    // The job ends its own life here, so whoever scheduled it must not touch the record once it
    // may have run.
    VORUN_DELETE(fill, kMemTempJobAlloc);
}

InstancedSheetSource::InstancedSheetSource() : InstancedSheetSource(nullptr, nullptr, nullptr, nullptr, -1) {}

// Non-null set pointers must lead to three and four vectors, which are copied. The sprite and
// lightmap groups are always split, because their members come from the sheet by name.
InstancedSheetSource::InstancedSheetSource(const ShaderPropertySheet* source, const Vector4f* first,
                                           const Vector4f* second, const Vector4f* givenOcclusion, int32_t channel)
    : skipMask((1u << kInstancingBuiltinSpriteFlip) | (1u << kInstancingBuiltinLightmapST)), sheet(source),
      objectToWorld(nullptr), objectToWorldCount(0), occlusion(0, 0, 0, 0), given(0), occlusionChannel(channel)
{
    // The seven default coefficients are divided three and four, in the same way as the sets.
    std::copy(DefaultLightProbeCoefficients, DefaultLightProbeCoefficients + 3, firstSet);
    std::copy(DefaultLightProbeCoefficients + 3, DefaultLightProbeCoefficients + 7, secondSet);
    if (first != nullptr)
    {
        std::copy(first, first + 3, firstSet);
        given |= kGivenFirstSet;
    }
    else
        skipMask |= 1u << kInstancingBuiltinSHAr;
    if (second != nullptr)
    {
        std::copy(second, second + 4, secondSet);
        given |= kGivenSecondSet;
    }
    else
        skipMask |= 1u << kInstancingBuiltinSHBr;
    if (givenOcclusion != nullptr)
    {
        occlusion = *givenOcclusion;
        given |= kGivenOcclusion;
        // Turns the per-instance channel replacement off, since the given occlusion takes
        // precedence.
        occlusionChannel = -1;
    }
    if (sheet == nullptr)
        return;
    // Balanced by the release in the destructor or in an assignment.
    sheet->AddRef();
    const int32_t matrices = sheet->FindProperty(
        kShaderPropMatrix, NameFromId(GetInstancingBuiltinPlainName(kInstancingBuiltinObjectToWorld)));
    if (matrices >= 0)
    {
        // Points into the sheet's own storage, which the reference just taken keeps alive. The
        // pointer does not follow later changes that move the sheet's values.
        objectToWorld = reinterpret_cast<const Matrix4x4f*>(sheet->GetValueBytes(matrices));
        objectToWorldCount = static_cast<uint32_t>(sheet->GetArraySize(matrices));
    }
}

// The sheet is set to null first because the assignment releases whatever sheet it finds in the
// target.
InstancedSheetSource::InstancedSheetSource(const InstancedSheetSource& other) : sheet(nullptr) { *this = other; }

InstancedSheetSource& InstancedSheetSource::operator=(const InstancedSheetSource& other)
{
    // The new reference is taken before the old one is dropped, so assigning an object to itself
    // cannot free the sheet in between.
    if (other.sheet != nullptr)
        other.sheet->AddRef();
    if (sheet != nullptr)
        sheet->Release();
    skipMask = other.skipMask;
    sheet = other.sheet;
    // The matrix pointer can be shared by both copies because each of them now holds a reference
    // on the same sheet.
    objectToWorld = other.objectToWorld;
    objectToWorldCount = other.objectToWorldCount;
    std::copy(other.firstSet, other.firstSet + 3, firstSet);
    std::copy(other.secondSet, other.secondSet + 4, secondSet);
    occlusion = other.occlusion;
    given = other.given;
    occlusionChannel = other.occlusionChannel;
    return *this;
}

InstancedSheetSource::~InstancedSheetSource()
{
    if (sheet != nullptr)
        sheet->Release();
}

InstanceValueSource FindInstanceValue(int32_t nameId, int32_t kind, const ShaderPropertySheet* instanceSheet,
                                      const ShaderPropertySheet* defaultSheet, int32_t& index, uint32_t& offset)
{
    FastPropertyName name;
    name.index = nameId;
    // A failed search leaves a negative index, and the default sheet is tried next. The kind is
    // part of the search, so the lookup asks for both name and kind.
    if (instanceSheet != nullptr && (index = instanceSheet->FindProperty(kind, name)) >= 0)
    {
        offset = instanceSheet->GetValueOffset(index);
        return kInstanceValueInInstanceSheet;
    }
    if (defaultSheet != nullptr && (index = defaultSheet->FindProperty(kind, name)) >= 0)
    {
        offset = defaultSheet->GetValueOffset(index);
        return kInstanceValueInDefaultSheet;
    }
    // offset is not written in this case, so callers must test the result before using it.
    index = -1;
    return kInstanceValueNotFound;
}

bool IsSpriteRendererNode(const uint64_t* instance, const RenderNodeQueue& queue)
{
    const RenderNode& node = queue.GetNode(GetInstanceNodeIndex(instance));
    if (IsSpriteRenderNodeDrawCallback(node.drawCallback))
        return true;
    // Logs on each call that fails, so FillBuiltin asks about the first instance only and tests
    // the others by their draw callback. The node's renderer id ties the message to the object
    // concerned.
    PostLogMessage("Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are "
                   "undefined.",
                   kLogModeWarning, node.rendererInstanceId);
    return false;
}
