// Parameter value application of GLSL programs.
#include "Runtime/GfxDevice/opengles/GlslParameterValuesGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/UniformBufferStoreGLES.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using ValueParameter = GpuProgramParameters::ValueParameter;

// Values of up to this many 4-byte words are compared before they are written.
constexpr int32_t kCompareLimit = 17;
// 512 words hold 128 four-word slots, so an array of 129 such elements moves to the heap.
constexpr uint32_t kStackWords = 512;

// The kind is not stored in the values block. It follows from the parameter's position, because a
// list holds its floats first, then its vectors, then its matrices.
enum SectionKind
{
    kSectionFloat,
    kSectionVector,
    kSectionMatrix,
};

// Scratch words for conversions: on the stack when small. Zeroed only when asked.
class ScratchWords
{
  public:
    // The heap path is zeroed in either case, as resize value-initializes. The flag matters only
    // for the stack array, which otherwise holds indeterminate words that the caller must
    // overwrite before use.
    explicit ScratchWords(size_t count, bool zeroed = false)
    {
        if (count > kStackWords)
        {
            m_Heap.resize(count);
            m_Words = m_Heap.data();
        }
        else if (zeroed)
        {
            std::fill(m_Stack, m_Stack + count, 0u);
        }
    }
    uint32_t* Get() { return m_Words; }

  private:
    uint32_t m_Stack[kStackWords];
    std::vector<uint32_t> m_Heap;
    // This can point into the object itself, so an instance has to stay where it was constructed
    // and not be copied.
    uint32_t* m_Words = m_Stack;
};

// Copying the bytes avoids any demand on the alignment of the block and keeps within the aliasing
// rules.
uint32_t ReadWord(const uint8_t* at)
{
    uint32_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
}

float ReadFloat(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// A float value as the parameter's type stores it: its bits for floats, else truncated to int32 (NaN 0,
// values beyond the range its nearest limit).
uint32_t Converted(float value, int32_t type)
{
    // Both outcomes travel as a plain 32-bit word, so one buffer serves every type: 1.0f as a
    // float becomes 0x3F800000, while 3.7f for an integer parameter becomes 3.
    if (type == kParamTypeFloat)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    return static_cast<uint32_t>(SaturatingTruncate(value));
}

SectionKind KindOf(size_t position, uint32_t floatCount, uint32_t vectorCount)
{
    // With 3 floats and 2 vectors, positions 0 to 2 are floats, 3 and 4 are vectors, and
    // everything from 5 on is a matrix.
    return position < floatCount                 ? kSectionFloat
           : position < floatCount + vectorCount ? kSectionVector
                                                 : kSectionMatrix;
}

// These are sizes in the values block, not in the destination: a two-component vector still takes
// 16 bytes there and a 3x3 matrix 64.
uint32_t ElementBytes(SectionKind kind) { return kind == kSectionFloat ? 4 : kind == kSectionVector ? 16 : 64; }

// Upper-left 3x3 of each 4x4 column-major matrix, packed.
void PackMatrices3x3(const uint8_t* data, int32_t count, uint32_t* packed)
{
    for (int32_t m = 0; m < count; ++m)
    {
        // Source columns are 16 bytes apart and 12 bytes of each are taken, so a matrix holding 0
        // to 15 gives 0, 1, 2, 4, 5, 6, 8, 9, 10.
        for (int32_t column = 0; column < 3; ++column)
            std::memcpy(packed + m * 9 + column * 3, data + m * 64 + column * 16, 12);
    }
}

// Loose values into the cache. count is already clipped to the parameter's elements.
void WriteLoose(LooseUniformCacheGLES& cache, int32_t entry, uint32_t stamp, const ValueParameter& param,
                SectionKind kind, const uint8_t* data, int32_t count)
{
    if (kind == kSectionFloat)
    {
        ScratchWords words(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            words.Get()[i] = Converted(ReadFloat(data + i * 4), param.type);
        // The limit is exclusive here: 16 words are compared with the cached ones first, 17 are
        // copied and stamped without a look.
        cache.Write(entry, stamp, words.Get(), count, count < kCompareLimit);
        return;
    }
    if (kind == kSectionVector)
    {
        // Full float vectors already have the cache's layout, so they are copied straight from the
        // block. Four of them make 16 words, which matches the limit used elsewhere.
        if (param.columnCount == 4 && param.type == kParamTypeFloat)
        {
            cache.Write(entry, stamp, data, count * 4, count <= 4);
            return;
        }
        // The clamp keeps reads inside the 16-byte source vector. Elements are packed without
        // gaps: three two-component integers take 6 words, and the last begins at word 4.
        const int32_t columns = std::clamp<int32_t>(param.columnCount, 1, 4);
        const int32_t packedCount = count * columns;
        ScratchWords words(static_cast<size_t>(packedCount));
        for (int32_t e = 0; e < count; ++e)
        {
            for (int32_t c = 0; c < columns; ++c)
                words.Get()[e * columns + c] = Converted(ReadFloat(data + e * 16 + c * 4), param.type);
        }
        cache.Write(entry, stamp, words.Get(), packedCount, packedCount < kCompareLimit);
        return;
    }
    // Shapes other than 4x4 and 3x3 match neither branch, so nothing is written and the entry
    // keeps its old stamp.
    if (param.rowCount == 4 && param.columnCount == 4)
    {
        cache.Write(entry, stamp, data, count * 16, count == 1);
    }
    else if (param.rowCount == 3 && param.columnCount == 3)
    {
        ScratchWords words(static_cast<size_t>(count) * 9);
        PackMatrices3x3(data, count, words.Get());
        // Only a single matrix is compared: one is 9 words, two are already 18.
        cache.Write(entry, stamp, words.Get(), count * 9, count * 9 < kCompareLimit);
    }
}

// Constant-buffer values into the store entry's shadow bytes at the parameter's offset.
void WriteBuffer(UniformBufferStoreGLES& store, int32_t entry, const ValueParameter& param, SectionKind kind,
                 const uint8_t* data, int32_t count)
{
    // For a constant-buffer member, index is the byte offset inside the buffer.
    const uint32_t offset = static_cast<uint32_t>(param.index);
    if (kind == kSectionFloat)
    {
        // A lone scalar writes just its 4 bytes, because other members may share the same 16-byte
        // slot.
        if (count == 1)
        {
            const uint32_t word = Converted(ReadFloat(data), param.type);
            store.Write(entry, offset, &word, 4);
            return;
        }
        // Array elements sit 16 bytes apart, and zeroing gives the padding a fixed value: 0.5 and
        // 0.25 become 0.5, 0, 0, 0, 0.25, 0, 0, 0.
        ScratchWords slots(static_cast<size_t>(count) * 4, true);
        for (int32_t i = 0; i < count; ++i)
            slots.Get()[i * 4] = Converted(ReadFloat(data + i * 4), param.type);
        store.Write(entry, offset, slots.Get(), static_cast<uint32_t>(count) * 16);
        return;
    }
    if (kind == kSectionVector)
    {
        const int32_t columns = std::clamp<int32_t>(param.columnCount, 1, 4);
        if (param.type == kParamTypeFloat)
        {
            // A single vector writes only its own components and leaves what follows alone. An
            // array is copied whole, as the source already has the 16-byte spacing.
            const uint32_t bytes = count == 1 ? static_cast<uint32_t>(columns) * 4 : static_cast<uint32_t>(count) * 16;
            store.Write(entry, offset, data, bytes);
            return;
        }
        // Components beyond the parameter's columns are not filled below, so the zeroing decides
        // what an array writes there.
        ScratchWords slots(static_cast<size_t>(count) * 4, true);
        for (int32_t e = 0; e < count; ++e)
        {
            for (int32_t c = 0; c < columns; ++c)
                slots.Get()[e * 4 + c] = Converted(ReadFloat(data + e * 16 + c * 4), param.type);
        }
        const uint32_t bytes = count == 1 ? static_cast<uint32_t>(columns) * 4 : static_cast<uint32_t>(count) * 16;
        store.Write(entry, offset, slots.Get(), bytes);
        return;
    }
    if (param.rowCount == 4 && param.columnCount == 4)
    {
        store.Write(entry, offset, data, static_cast<uint32_t>(count) * 64);
    }
    else if (param.rowCount == 3 && param.columnCount == 3)
    {
        ScratchWords words(static_cast<size_t>(count) * 9);
        PackMatrices3x3(data, count, words.Get());
        store.Write(entry, offset, words.Get(), static_cast<uint32_t>(count) * 36);
    }
}

// Walks one numeric section, handing each entry to the writer; answers the position behind it.
template <typename Writer>
const uint8_t* ForEachValue(const uint8_t* at, const dynamic_array<ValueParameter>& params, uint32_t floatCount,
                            uint32_t vectorCount, Writer&& write)
{
    for (;;)
    {
        const uint32_t header = ReadWord(at);
        at += 4;
        // The low half of a header is the position and the high half the element count, so 40
        // floats for position 2 read as 0x00280002.
        const uint32_t position = header & 0xFFFFu;
        if (position == kValuesSectionEnd)
            return at;
        const int32_t written = static_cast<int32_t>(header >> 16);
        const SectionKind kind = KindOf(position, floatCount, vectorCount);
        const uint8_t* data = at;
        // The step uses the count as written, not the clipped one. Otherwise the next header would
        // be read from the middle of this entry's data.
        at += ElementBytes(kind) * static_cast<uint32_t>(written);
        // An unknown position is dropped only after its data has been stepped over, which keeps
        // the walk in step with the block.
        if (position >= params.size())
            continue;
        const ValueParameter& param = params[position];
        // Clipping here covers both writers: 40 elements given for an array of 20 are passed on as
        // 20.
        write(static_cast<int32_t>(position), param, kind, data, std::min(written, param.ElementCount()));
    }
}
} // namespace

void ApplyGlslParameterValues(GlslGpuProgramGLES& program, uint32_t stamp, const GpuProgramParameters& parameters,
                              const uint8_t* values, bool bindConstantBuffers, UniformBufferStoreGLES& store,
                              GfxDevice& device)
{
    if (!program.HasVariants() || values == nullptr)
        return;
    LooseUniformCacheGLES& cache = program.GetLooseUniformCache();
    // The sections follow one another without an index, so each walk starts where the previous one
    // ended. For loose values, the position in the parameter list is also the cache entry.
    const uint8_t* at =
        ForEachValue(values, parameters.GetValueParams(), parameters.GetFloatCount(), parameters.GetVectorCount(),
                     [&](int32_t position, const ValueParameter& param, SectionKind kind, const uint8_t* data,
                         int32_t count) { WriteLoose(cache, position, stamp, param, kind, data, count); });
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        // A negative entry means the store has no such buffer. Its section is still walked below,
        // with the writes skipped, because the sections behind it can only be reached that way.
        const int32_t entry = store.Find(buffer.Key());
        if (bindConstantBuffers && entry >= 0)
            store.SetBinding(entry, buffer.bindIndex);
        at =
            ForEachValue(at, buffer.valueParams, buffer.floatCount, buffer.vectorCount,
                         [&](int32_t, const ValueParameter& param, SectionKind kind, const uint8_t* data, int32_t count)
                         {
                             if (entry >= 0)
                                 WriteBuffer(store, entry, param, kind, data, count);
                         });
    }
    // Compute-buffer binding comes with the device's compute support; the buffer and the final
    // sections are not used here.
    ApplyTextureSection(at, device, kShaderVertex);
}
