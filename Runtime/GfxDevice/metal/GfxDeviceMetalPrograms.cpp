// Binding programs on the Metal device: their constant buffers are registered with the constant
// buffer set, their parameter values converted and written, and the built-in matrix table rebuilt.
#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>
#include <cstring>

namespace
{
// Copying the bytes lets the word be read at any address, with no alignment needed.
uint32_t ReadValueWord(const uint8_t* at)
{
    uint32_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
}

// Element types of the parameters, and the bytes one converted value takes.
uint32_t ConvertedValueBytes(int32_t type)
{
    switch (type)
    {
    case 2: return 1;
    case 3:
    case 4: return 2;
    default: return 4;
    }
}

// Source values arrive as floats and are narrowed to the parameter's type. The number of bytes
// written must agree with ConvertedValueBytes, which sets the spacing of the output.
void ConvertValue(int32_t type, float value, uint8_t* out)
{
    switch (type)
    {
    case 0: std::memcpy(out, &value, 4); return;
    case 2: *out = value != 0.0f ? 1 : 0; return;
    case 3:
    {
        const uint16_t half = FloatToHalf(value);
        std::memcpy(out, &half, 2);
        return;
    }
    case 4:
    {
        // The value is clamped before the cast because converting an out-of-range float to an
        // integer is undefined. 40000 becomes 32767, -2.7 becomes -2, and infinities and NaN
        // become 0.
        const int16_t truncated =
            std::isfinite(value) ? static_cast<int16_t>(std::fmax(-32768.0f, std::fmin(32767.0f, value))) : 0;
        std::memcpy(out, &truncated, 2);
        return;
    }
    default:
    {
        // The upper limit is the largest float below 2 to the 31st. 2147483647 has no exact float
        // form and would round up to a value the cast cannot hold.
        const int32_t truncated =
            std::isfinite(value) ? static_cast<int32_t>(std::fmax(-2147483648.0f, std::fmin(2147483520.0f, value))) : 0;
        std::memcpy(out, &truncated, 4);
        return;
    }
    }
}

// How many 32-bit source values a record of `count` elements of the parameter holds.
uint32_t SourceValueCount(const GpuProgramParameters::ValueParameter& param, uint32_t count)
{
    // Matrices count 16 values whatever their columnCount. Vectors of three columns count four
    // values, like those of four.
    if (param.IsMatrix())
        return count * 16;
    if (param.columnCount == 1)
        return count;
    if (param.columnCount == 2)
        return count * 2;
    return count * 4;
}

// Walks one section of value records; with a known entry each value is converted and written at
// the parameter's offset. Returns the position behind the section's end word, or null when the
// records do not match the parameters.
const uint8_t* ApplyValueSection(const uint8_t* at, const dynamic_array<GpuProgramParameters::ValueParameter>& params,
                                 uint32_t floatCount, uint32_t vectorCount, MetalConstantBuffers* buffers,
                                 int32_t entry)
{
    for (;;)
    {
        // The low half of the word is the parameter's position and the high half its element
        // count, so 0x00020003 means two elements of parameter 3.
        const uint32_t word = ReadValueWord(at);
        at += 4;
        const uint32_t position = word & 0xFFFF;
        if (position == 0xFFFF)
            return at;
        // An unknown position also leaves the payload size unknown, so the rest of the stream
        // cannot be followed.
        if (position >= params.size())
            return nullptr;
        const GpuProgramParameters::ValueParameter& param = params[position];
        const uint32_t count = word >> 16;
        // Positions are grouped as floats, then vectors, then matrices. With 2 floats and 3
        // vectors, position 4 takes 16 bytes per element and position 5 takes 64.
        const uint32_t payloadElement = position < floatCount ? 4 : position < floatCount + vectorCount ? 16 : 64;
        const uint8_t* payload = at;
        // The cursor moves on before the test below, so a section without a target buffer is still
        // stepped over correctly.
        at += payloadElement * count;
        if (buffers == nullptr || entry < 0)
            continue;
        // Taking the smaller count keeps reads inside the payload when the parameter's shape and
        // its position group disagree.
        const uint32_t values = std::min(SourceValueCount(param, count), payloadElement * count / 4);
        const uint32_t valueBytes = ConvertedValueBytes(param.type);
        const uint32_t length = values * valueBytes;
        FreeTempMemory convertedMemory(length);
        uint8_t* converted = convertedMemory.As<uint8_t>();
        for (uint32_t v = 0; v < values; ++v)
        {
            float value;
            std::memcpy(&value, payload + 4 * v, 4);
            ConvertValue(param.type, value, converted + v * valueBytes);
        }
        // A value that would run past the buffer is cut at its end.
        const uint32_t size = buffers->GetEntry(entry).size;
        // The offset test guards the unsigned subtraction below from wrapping. With a size of 64
        // and an offset of 56, a 16-byte value is cut to 8 bytes.
        const uint32_t offset = static_cast<uint32_t>(std::max(param.index, 0));
        if (offset < size)
            buffers->WriteConstantBuffer(entry, offset, converted, std::min(length, size - offset));
    }
}
} // namespace

void GfxDeviceMetal::ApplyGpuProgramParametersMetal(int32_t stage, const GpuProgramParameters& parameters,
                                                    const uint8_t* values)
{
    // The first section covers parameters outside any constant buffer. It is walked only to find
    // where the next section starts, and nothing is written.
    const uint8_t* at = ApplyValueSection(values, parameters.GetValueParams(), parameters.GetFloatCount(),
                                          parameters.GetVectorCount(), nullptr, -1);
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        if (at == nullptr)
            return;
        // Sections follow the order of GetConstantBuffers. If the lookup gives a negative entry,
        // the section is skipped but still consumed, keeping later ones aligned.
        const int32_t entry = m_ConstantBuffers->FindConstantBuffer(buffer.Key());
        at = ApplyValueSection(at, buffer.valueParams, buffer.floatCount, buffer.vectorCount, m_ConstantBuffers.get(),
                               entry);
    }
    if (at == nullptr)
        return;
    // The stage's textures bind through the texture binder; the buffer bindings follow them.
    at = ApplyTextureSection(at, *this, stage);
    for (;;)
    {
        const int32_t position = static_cast<int32_t>(ReadValueWord(at));
        // Each buffer record is a position and a handle, four bytes apiece. Any position outside
        // the buffer list ends the stream, including one that reads as negative.
        if (position < 0 || static_cast<size_t>(position) >= parameters.GetBufferParams().size())
            return;
        const uint32_t handle = ReadValueWord(at + 4);
        at += 8;
        // A handle of 0 binds nothing and leaves the current binding alone.
        if (handle != 0)
            BindComputeBuffer(static_cast<int32_t>(handle), parameters.GetBufferParams()[position].index, stage, false);
    }
}

// The order matters: old registrations are reset, the buffers of all stages are registered, and
// only then are values written and matrix slots filled, since both look up those registrations.
void GfxDeviceMetal::BindProgramsForStages(const GpuProgram* const* programs,
                                           const GpuProgramParameters* const* parameters, const uint8_t* const* values)
{
    m_ConstantBuffers->ResetForPrograms();
    for (int32_t stage = 1; stage < 6; ++stage)
    {
        const GpuProgram* program = programs != nullptr ? programs[stage] : nullptr;
        // The implementation check is what makes the cast valid. A program of another kind is
        // treated as no program for that stage.
        m_Programs[stage] = program != nullptr && program->GetImplementation() == 2
                                ? static_cast<const GpuProgramMetal*>(program)
                                : nullptr;
        m_Parameters[stage] = parameters != nullptr ? parameters[stage] : nullptr;
        if (m_Programs[stage] == nullptr || m_Parameters[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ConstantBuffer& buffer : m_Parameters[stage]->GetConstantBuffers())
            m_ConstantBuffers->RegisterConstantBuffer(buffer.Key(), static_cast<uint32_t>(buffer.size),
                                                      buffer.type == 1, stage, buffer.bindIndex);
    }
    if (values != nullptr)
        for (int32_t stage = 1; stage < 6; ++stage)
            if (m_Programs[stage] != nullptr && m_Parameters[stage] != nullptr && values[stage] != nullptr)
                ApplyGpuProgramParametersMetal(stage, *m_Parameters[stage], values[stage]);

    for (int32_t k = 0; k < kBuiltinMatrixNumberCount; ++k)
    {
        BuiltinMatrixSlot& slot = m_BuiltinSlots[k];
        // Each slot is cleared first so that no pointer or mask bit from the previous programs
        // survives.
        slot = BuiltinMatrixSlot();
        for (int32_t s = 0; s < 5; ++s)
        {
            const GpuProgramParameters* stageParameters = m_Programs[s + 1] != nullptr ? m_Parameters[s + 1] : nullptr;
            if (stageParameters == nullptr)
                continue;
            const GpuProgramParameters::BuiltinMatrixParameter& param = stageParameters->GetBuiltinMatrixParam(k);
            slot.params[s] = &param;
            if (param.index < 0)
                continue;
            // Bit s stands for stage s + 1, so a matrix used by stage 3 sets bit 2, value 4. A
            // negative index means the stage does not use the matrix, and its bit stays clear.
            slot.stageMask |= static_cast<uint8_t>(1u << s);
            slot.entries[s] = m_ConstantBuffers->FindConstantBuffer(param.constantBufferKey);
        }
    }
}

void GfxDeviceMetal::SetShadersThreadable(const GpuProgram* const* programs,
                                          const GpuProgramParameters* const* parameters,
                                          const uint8_t* const* parameterBuffers)
{
    // Opening a pass starts a new encoder and invalidates the device state, so it has to happen
    // before the programs are bound.
    EnsurePassOpen();
    BindProgramsForStages(programs, parameters, parameterBuffers);
}

void GfxDeviceMetal::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (properties.IsEmpty())
        return;
    EnsurePassOpen();
    for (int32_t stage = 1; stage < 6; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_Parameters[stage] == nullptr)
            continue;
        dynamic_array<uint8_t> values(kMemTempAlloc);
        // PrepareValues produces the same record stream that program binding consumes. The
        // constant buffers are not reset here, so the values go into those registered for the
        // programs already bound.
        m_Parameters[stage]->PrepareValues(properties, values);
        ApplyGpuProgramParametersMetal(stage, *m_Parameters[stage], values.data());
    }
}

bool GfxDeviceMetal::IsShaderActive(int32_t shaderStage) const
{
    VORUN_ASSERT_RENDER_THREAD();
    // The range test comes first, so an invalid stage answers false without touching the array.
    return shaderStage >= 0 && shaderStage < 6 && m_Programs[shaderStage] != nullptr;
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (program == nullptr)
        return;
    // One program may sit in several stages, so all of them are checked. Its parameters are
    // dropped along with it, before the delete leaves the pointers dangling.
    for (int32_t stage = 0; stage < 6; ++stage)
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_Parameters[stage] = nullptr;
        }
    delete program;
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    VORUN_ASSERT_RENDER_THREAD();
    // The implementation check must precede the cast to GpuProgramMetal below.
    if (program == nullptr || program->GetStage() == kGpuProgramStageNone || program->GetImplementation() != 2)
        return;
    auto* metalProgram = static_cast<GpuProgramMetal*>(program);
    metalProgram->SetLabel(name);
    // The tessellation kernel is a separate Metal object with its own label, set only where the
    // device supports function labels.
    if (GetGraphicsCaps().metal.hasFunctionLabels && metalProgram->GetTessellationKernel() != nullptr)
        metalProgram->GetTessellationKernel()->setLabel(name != nullptr ? name : "");
}
