/*
 * Keeps a private copy of a recorded command block and rewrites the shader values inside it before
 * a replay. WritePatchValues looks the values up and puts them in the stream, ReadPatchValues
 * copies them from the stream into the block, and PatchInPlace looks them up straight into the
 * block. The two stream halves must walk kinds and patches in the same order with the same sizes,
 * because nothing in the stream says which patch a value belongs to.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderValueLookup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{
using Patch = GpuProgramParameters::DeferredPatch;

// Indexed by patch kind, so the float, vector and matrix kinds must be numbered 0, 1 and 2.
constexpr uint32_t kElementBytes[3] = {4, 16, 64};
constexpr uint32_t kTextureBytes = sizeof(GfxTextureBinding);
constexpr uint32_t kBufferBytes = 4;
static_assert(sizeof(GfxTextureBinding) == 16);

// The bytes one patch of the kind takes behind the call command.
uint32_t PatchBytes(int32_t kind, const Patch& patch)
{
    if (kind == GpuProgramParameters::kPatchTexture)
        return kTextureBytes;
    if (kind == GpuProgramParameters::kPatchBuffer)
        return kBufferBytes;
    // Depends on the patch alone, not on what the sheet holds, so writer and reader get the same
    // size: three vectors take 3 * 16 = 48 bytes even if only one is set.
    return patch.count * kElementBytes[kind];
}

// The current values of a float, vector or matrix patch: what the sheet (or, for a built-in name,
// the device) holds now, cut to the slot, and zeros (identity matrices) for the values missing.
void ResolveValues(int32_t kind, const Patch& patch, const ShaderPropertySheet* sheet, uint8_t* destination)
{
    const ShaderValueLookupResult found =
        kind == GpuProgramParameters::kPatchFloat    ? GetFloatValue(sheet, nullptr, patch.name)
        : kind == GpuProgramParameters::kPatchVector ? GetVectorValue(sheet, nullptr, patch.name)
                                                     : GetMatrixValue(sheet, nullptr, patch.name);
    const uint32_t slot = kElementBytes[kind];
    // With 5 values found for a patch of 3, taken is 3; with 2 found, the third element gets the
    // filler below. A default result counts as nothing found.
    const int32_t taken = found.source == kShaderValueDefault || found.value == nullptr
                              ? 0
                              : std::min<int32_t>(found.count, static_cast<int32_t>(patch.count));
    // Source elements may be wider or narrower than the slot: a 16-byte value for a float slot
    // gives its first 4 bytes, and a 4-byte value in a vector slot leaves the other 12 bytes zero
    // from the memset.
    const uint32_t elementBytes = std::min(found.elementBytes, slot);
    for (int32_t e = 0; e < static_cast<int32_t>(patch.count); ++e)
    {
        uint8_t* at = destination + static_cast<size_t>(e) * slot;
        std::memset(at, 0, slot);
        if (e < taken)
            std::memcpy(at, static_cast<const uint8_t*>(found.value) + static_cast<size_t>(e) * found.elementBytes,
                        elementBytes);
        else if (kind == GpuProgramParameters::kPatchMatrix)
        {
            const Matrix4x4f identity = Matrix4x4f::identity;
            std::memcpy(at, &identity, sizeof(identity));
        }
    }
}

void ResolveTexture(const Patch& patch, const ShaderPropertySheet* sheet, uint8_t* destination)
{
    GfxTextureBinding binding{};
    const ShaderTextureValue texture = GetTextureValue(sheet, nullptr, patch.name, 1, false);
    // When the lookup gives only a default, the binding stays as initialised and is still copied
    // out, so no texture of an earlier replay is left in the block.
    if (texture.source != kShaderValueDefault)
        ResolveTextureBinding(texture, patch.extra, patch.samplerWord, texture.multisampled, binding);
    std::memcpy(destination, &binding, sizeof(binding));
}

void ResolveBuffer(const Patch& patch, const ShaderPropertySheet* sheet, uint8_t* destination)
{
    const ShaderValueLookupResult found = GetBufferValue(sheet, nullptr, patch.name);
    std::memset(destination, 0, kBufferBytes);
    if (found.value != nullptr && found.source != kShaderValueDefault)
        std::memcpy(destination, found.value, kBufferBytes);
}

void ResolvePatch(int32_t kind, const Patch& patch, const ShaderPropertySheet* sheet, uint8_t* destination)
{
    if (kind == GpuProgramParameters::kPatchTexture)
        ResolveTexture(patch, sheet, destination);
    else if (kind == GpuProgramParameters::kPatchBuffer)
        ResolveBuffer(patch, sheet, destination);
    else
        ResolveValues(kind, patch, sheet, destination);
}

// A patch whose bytes would leave the block is never written.
bool FitsBlock(const Patch& patch, uint32_t bytes, size_t blockSize)
{
    // Subtracts instead of adding so that nothing can wrap. In a block of 100 bytes a patch at 96
    // may take 4 bytes but not 16, and one at 104 fails the first test before the subtraction
    // could underflow.
    return patch.destination <= blockSize && bytes <= blockSize - patch.destination;
}

// The bytes all patches of the kind take behind the call command.
uint64_t AreaBytes(const ThreadedDisplayList::Patches& patches, int32_t kind)
{
    uint64_t bytes = 0;
    for (const Patch& patch : patches.lists[kind])
        bytes += PatchBytes(kind, patch);
    return bytes;
}
} // namespace

ThreadedDisplayList::ThreadedDisplayList(MemLabelId label, const void* data, uint32_t size,
                                         const DisplayListContext& context)
    : GfxDisplayList(label), m_Data(label), m_ShadersSet(context.m_ShadersSet), m_StencilRef(context.m_StencilRef)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Data.assign(bytes, bytes + size);
    for (int kind = 0; kind < GpuProgramParameters::kPatchKindCount; ++kind)
    {
        m_Patches.lists[kind] = dynamic_array<Patch>(label);
        // The lists are copied, so the display list does not depend on the context once it is
        // built.
        m_Patches.lists[kind].assign(context.patches.lists[kind].begin(), context.patches.lists[kind].end());
        m_Patches.counts[kind] = context.patches.counts[kind];
    }
    std::memcpy(m_StageActive, context.m_StageActive, sizeof(m_StageActive));
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (int kind = GpuProgramParameters::kPatchKindCount; kind-- > 0;)
        m_Patches.lists[kind].clear_dealloc();
    m_Data.clear_dealloc();
}

void ThreadedDisplayList::Call(const ShaderPropertySheet* patchSource)
{
    // On a device that is not the threaded client the cast gives null and the call does nothing.
    if (auto* client = dynamic_cast<GfxDeviceClient*>(GetUncheckedGfxDevice()))
        client->CallDisplayList(*this, patchSource);
}

void ThreadedDisplayList::WritePatchValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet* patchSource) const
{
    for (int kind = 0; kind < GpuProgramParameters::kPatchKindCount; ++kind)
    {
        const dynamic_array<Patch>& list = m_Patches.lists[kind];
        // A kind without patches puts nothing in the stream; ReadPatchValues skips it by the same
        // test.
        if (list.empty())
            continue;
        const uint64_t bytes = AreaBytes(m_Patches, kind);
        auto* area = static_cast<uint8_t*>(stream.GetWriteDataPointer(static_cast<uint32_t>(bytes), 4));
        if (area == nullptr)
            continue;
        for (const Patch& patch : list)
        {
            // Resolved even for a patch that will not fit the block, since the reader steps over
            // its bytes all the same.
            ResolvePatch(kind, patch, patchSource, area);
            area += PatchBytes(kind, patch);
        }
    }
}

void ThreadedDisplayList::ReadPatchValues(ThreadedStreamBuffer& stream)
{
    for (int kind = 0; kind < GpuProgramParameters::kPatchKindCount; ++kind)
    {
        const dynamic_array<Patch>& list = m_Patches.lists[kind];
        // m_Patches must be the same here as when the values were written, as both the areas
        // skipped and their sizes are worked out from it again.
        if (list.empty())
            continue;
        const uint64_t bytes = AreaBytes(m_Patches, kind);
        const auto* area = static_cast<const uint8_t*>(stream.GetReadDataPointer(static_cast<uint32_t>(bytes), 4));
        if (area == nullptr)
            continue;
        for (const Patch& patch : list)
        {
            const uint32_t size = PatchBytes(kind, patch);
            if (FitsBlock(patch, size, m_Data.size()))
                std::memcpy(m_Data.data() + patch.destination, area, size);
            // Advances for a skipped patch too; otherwise each later patch of the kind would get
            // its neighbour's bytes.
            area += size;
        }
    }
}

void ThreadedDisplayList::PatchInPlace(const ShaderPropertySheet* patchSource)
{
    for (int kind = 0; kind < GpuProgramParameters::kPatchKindCount; ++kind)
    {
        for (const Patch& patch : m_Patches.lists[kind])
        {
            // The test comes first because resolving writes the full patch size directly into the
            // block. The values stay there until the next patching overwrites them.
            if (FitsBlock(patch, PatchBytes(kind, patch), m_Data.size()))
                ResolvePatch(kind, patch, patchSource, m_Data.data() + patch.destination);
        }
    }
}
