/*
 * Builds runtime variants from serialized records and collects them in a Program for one stage.
 * CreateSubProgram filters a record by tier, requirements and program type; if it names a blob
 * entry, the entry's content goes through the same function with the blob index cleared, so the
 * recursion is one level deep. The variant then gets its code, binding slots and channel mask, and
 * FillParameters fills its parameter table. A null result means that the record is left out.
 * Variants keep a pointer to the caller's property list, which must therefore outlive their
 * creation on the device.
 */
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/SubProgramCreation.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderFormat/GpuPrograms/CompiledProgramReader.h"
#include "Runtime/Shaders/StereoConstantBuffers.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace Qarn
{
namespace
{
// Targets 13 to 28 map to input slots 0 to 15 by subtracting the first; other targets are not
// input slots.
constexpr int32_t kFirstInputSlotTarget = 13;
constexpr int32_t kLastInputSlotTarget = 28;

const char* ShaderName(Shader* shader) { return shader != nullptr ? shader->GetName() : "<unknown shader>"; }
int32_t ShaderID(Shader* shader) { return shader != nullptr ? shader->GetInstanceID() : 0; }

int32_t Renderer() { return GetGfxDevice().GetRenderer(); }

// Warnings of the device limits appear once per distinct text.
void WarnOnce(const EngineString& text, int32_t instanceID)
{
    static std::mutex s_Lock;
    static std::set<std::string> s_Shown;
    {
        // The lock covers only the set. It is released before the warning is logged, so logging
        // never runs under it.
        std::lock_guard<std::mutex> lock(s_Lock);
        // The text alone is the key. As it holds the shader's name and the counts, another shader
        // or another count warns again.
        if (!s_Shown.insert(std::string(text.c_str(), text.size())).second)
            return;
    }
    WarningStringObject(text.c_str(), instanceID);
}

// A bufferIndex or structIndex of -1 means that the parameters lie outside any constant buffer or
// struct.
void AddNumericParams(GpuProgramParameters& table, const std::vector<VectorParameter>& vectors,
                      const std::vector<MatrixParameter>& matrices, int32_t bufferIndex, int32_t structIndex,
                      std::vector<int32_t>& used)
{
    for (const VectorParameter& p : vectors)
        table.AddVectorParam(p.m_Name.c_str(), p.m_Index, p.m_ArraySize, p.m_Type, p.m_Dim, bufferIndex, structIndex,
                             &used);
    for (const MatrixParameter& p : matrices)
        table.AddMatrixParam(p.m_Name.c_str(), p.m_Index, p.m_ArraySize, p.m_Type, p.m_RowCount, 4, bufferIndex,
                             structIndex, &used);
}

int32_t ConstantBufferKind(const ConstantBuffer& buffer, int32_t nameId, int32_t size, Shader* shader)
{
    // Compares just the 15 characters of the prefix, so any buffer whose name begins with it
    // counts as per instance, whatever follows and on every renderer.
    if (std::strncmp(buffer.m_Name.c_str(), "VorunInstancing", 15) == 0)
        return kConstantBufferPerInstance;
    const int32_t renderer = Renderer();
    // On other renderers the stereo table is not consulted.
    if (renderer != 2 && renderer != 13 && renderer != 16)
        return kConstantBufferOrdinary;
    struct Checked
    {
        int32_t index;
        const char* name;
    };
    static constexpr Checked kChecked[] = {{kStereoGlobals, "VorunStereoGlobals"},
                                           {kStereoEyeIndex, "VorunStereoEyeIndex"},
                                           {kStereoEyeIndices, "VorunStereoEyeIndices"},
                                           {kStereoDrawCallInfo, "VorunDrawCallInfo"}};
    const StereoConstantBufferInfo* table = GetStereoConstantBuffers();
    for (const Checked& checked : kChecked)
    {
        const StereoConstantBufferInfo& expected = table[checked.index];
        // Buffers are matched by name id; the first match decides and ends the loop.
        if (expected.nameId != nameId)
            continue;
        // Only an exact size match makes the buffer builtin. On a mismatch it is treated as an
        // ordinary one after a warning, so the shader still loads.
        if (expected.size == size)
            return kConstantBufferBuiltin;
        WarningStringObject(FormatString("Expected size of %s constant buffer is %i, but found %i in shader '%s'. "
                                         "Stereo rendering may not work.",
                                         checked.name, expected.size, size, ShaderName(shader))
                                .c_str(),
                            ShaderID(shader));
        return kConstantBufferOrdinary;
    }
    return kConstantBufferOrdinary;
}

// The parameter table of the variant; false when a device limit is exceeded.
bool FillParameters(const SerializedSubProgram& record, GpuProgramParameters& table, std::vector<int32_t>& used,
                    Shader* shader)
{
    // Parameters outside any constant buffer come first, hence -1 for both indices.
    AddNumericParams(table, record.m_VectorParams, record.m_MatrixParams, -1, -1, used);
    for (size_t i = 0; i < record.m_ConstantBuffers.size(); ++i)
    {
        const ConstantBuffer& buffer = record.m_ConstantBuffers[i];
        const FastPropertyName name(buffer.m_Name.c_str());
        // Rounds up to a multiple of 16: 20 becomes 35 & ~15 = 32, while 32 stays 32.
        const int32_t size = static_cast<int32_t>((static_cast<uint32_t>(buffer.m_Size) + 15u) & ~15u);
        // Stays -1 when no binding has the buffer's name; otherwise the first match counts.
        int32_t bindIndex = -1;
        for (const BufferBinding& binding : record.m_ConstantBufferBindings)
        {
            if (binding.m_Name == buffer.m_Name)
            {
                bindIndex = binding.m_Index;
                break;
            }
        }
        // Gets the size as recorded, not the rounded one, because the stereo check compares for
        // equality.
        const int32_t kind = ConstantBufferKind(buffer, name.index, buffer.m_Size, shader);
        const int32_t bufferIndex = table.AddConstantBuffer(buffer.m_Name.c_str(), size, bindIndex, kind);
        GetGfxDevice().UpdateConstantBuffer(name.index, nullptr, size);
        AddNumericParams(table, buffer.m_VectorParams, buffer.m_MatrixParams, bufferIndex, -1, used);
        for (const StructParameter& structure : buffer.m_StructParams)
        {
            // The index returned here ties the struct's members to it, so the struct is added
            // before them.
            const int32_t structIndex =
                table.AddStructParam(structure.m_Name.c_str(), structure.m_Index, structure.m_StructSize,
                                     structure.m_ArraySize, bufferIndex);
            AddNumericParams(table, structure.m_VectorMembers, structure.m_MatrixMembers, bufferIndex, structIndex,
                             used);
        }
    }
    for (const TextureParameter& texture : record.m_TextureParams)
        table.AddTextureParam(texture.m_Name.c_str(), texture.m_Index, texture.m_SamplerIndex, texture.m_MultiSampled,
                              texture.m_Dim, &used);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Counted from the table, not the record. A count equal to the limit passes; one above it
    // rejects the whole variant.
    const int32_t textureCount = static_cast<int32_t>(table.GetTextureParams().size());
    if (textureCount > caps.maxTextureParameters)
    {
        WarnOnce(FormatString("Shader '%s' uses %d texture parameters, more than the %d supported by the current "
                              "graphics device.",
                              ShaderName(shader), textureCount, caps.maxTextureParameters),
                 ShaderID(shader));
        return false;
    }
    for (const UAVParameter& uav : record.m_UAVParams)
        table.AddUAVParam(uav.m_Name.c_str(), uav.m_Index, uav.m_OriginalIndex, &used);
    const int32_t uavCount = static_cast<int32_t>(table.GetUAVParams().size());
    if (uavCount > caps.maxRandomWriteTargets)
    {
        WarnOnce(FormatString("Shader '%s' uses %d random write textures, more than the %d supported by the current "
                              "graphics device.",
                              ShaderName(shader), uavCount, caps.maxRandomWriteTargets),
                 ShaderID(shader));
        return false;
    }
    for (const SamplerParameter& sampler : record.m_Samplers)
        table.AddSampler(sampler.sampler, static_cast<uint32_t>(sampler.bindPoint));
    for (const BufferBinding& buffer : record.m_BufferParams)
        table.AddBufferParam(buffer.m_Name.c_str(), buffer.m_Index, &used, 0, 0);
    // Comes after the last parameter is added, so that the computed size covers them all.
    table.ComputeValuesSize();
    return true;
}
} // namespace

bool CheckGpuProgramType(int32_t programType, Shader*)
{
    // The null renderer accepts all program types, since it never has to run them.
    return Renderer() == kGfxRendererNull || !IsGpuProgramTypeUnavailable(programType);
}

std::unique_ptr<SubProgram> CreateSubProgram(const SerializedSubProgram& record, std::vector<int32_t>& usedProperties,
                                             Shader* shader)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Tiers up to 2 must equal the device's tier; higher values fit any device.
    if (record.m_ShaderHardwareTier <= 2 && record.m_ShaderHardwareTier != caps.graphicsTier)
        return nullptr;
    // Keeps the required bits that the device lacks: with 0110 required and 0010 offered, 0100
    // remains and the record is refused.
    if ((static_cast<uint32_t>(record.m_ShaderRequirements) & ~caps.shaderCapabilityBits) != 0)
        return nullptr;
    if (record.m_BlobIndex != kNoBlobIndex)
    {
        // Type 0 gives nothing to test yet; the type read from the blob entry is tested further
        // down.
        if (record.m_GpuProgramType != 0 && !CheckGpuProgramType(record.m_GpuProgramType, shader))
            return nullptr;
        const uint8_t* entry = nullptr;
        uint32_t length = 0;
        if (shader != nullptr && shader->GetSubProgramBlob(record.m_BlobIndex, entry, length))
        {
            const uint32_t type = GetCompiledProgramType(entry, length);
            if (type != 0 && !CheckGpuProgramType(static_cast<int32_t>(type), shader))
                return nullptr;
            size_t codeOffset = 0;
            ShaderErrors errors;
            // Null when the entry cannot be read as a compiled record. Plain code and a failed
            // load both end up that way and are told apart by the type.
            std::unique_ptr<SerializedSubProgram> fresh = ReadCompiledProgram(entry, length, codeOffset, &errors);
            // What the record's reader skipped is reported with the shader as context.
            for (const ShaderErrors::Record& error : errors.GetErrors())
            {
                if (error.warning)
                    WarningStringObject(error.message.c_str(), ShaderID(shader));
                else
                    ErrorStringObject(error.message.c_str(), ShaderID(shader));
            }
            if (fresh != nullptr)
            {
                // The compiled record describes the variant; the parsed record's selection holds.
                fresh->m_BlobIndex = kNoBlobIndex;
                // The original record already passed the tier and requirement tests, so the fresh
                // one is set up to pass them on the second entry.
                fresh->m_ShaderHardwareTier = kShaderHardwareTierAll;
                fresh->m_ShaderRequirements = 0;
                return CreateSubProgram(*fresh, usedProperties, shader);
            }
            // Plain code: the entry is the variant's code as it stands.
            if (type == 0)
            {
                // A copy, because the record is const. It keeps the record's keywords, channels
                // and parameters and takes just the code from the entry.
                SerializedSubProgram plain = record;
                plain.m_BlobIndex = kNoBlobIndex;
                plain.m_ProgramCode.assign(entry, entry + length);
                return CreateSubProgram(plain, usedProperties, shader);
            }
            // Not fatal: after this warning, or the one for a missing entry, the variant is built
            // from the record's own code.
            WarningStringObject(
                FormatString("Failed to load GpuProgram from binary shader data in '%s'.", ShaderName(shader)).c_str(),
                ShaderID(shader));
        }
        else if (Renderer() != kGfxRendererNull)
        {
            WarningStringObject(
                FormatString("Failed to find expected binary shader data in '%s'.", ShaderName(shader)).c_str(),
                ShaderID(shader));
        }
    }
    // Needed for records without a blob entry, including those from the recursive calls, whose
    // type has not been tested in this call.
    if (!CheckGpuProgramType(record.m_GpuProgramType, shader))
        return nullptr;
    const EngineString name(ShaderName(shader));
    auto variant = std::make_unique<SubProgram>(name, record.m_GpuProgramType, record.m_ProgramCode, &usedProperties,
                                                record.m_Keywords);
    // On this renderer the program is made at once, before slots, channels and parameters are set,
    // because creation may supply the channel mask and a new parameter table. A program that
    // exists but is unsupported ends here; a null one goes on, and AddVariant drops it because
    // creation was tried.
    if (Renderer() == 13)
    {
        variant->EnsureCreated();
        if (variant->GetGpuProgram() != nullptr && !variant->IsGpuProgramSupported())
            return nullptr;
    }
    // Stores the input slot under the channel's source: source 3 with target 15 sets slot 3 to 15
    // - 13 = 2.
    for (const ShaderBindChannel& channel : record.m_Channels.m_Channels)
    {
        // Sources outside the 12 input slots have no slot to write.
        if (channel.source >= 0 && channel.source < SubProgram::kBindingSlotCount &&
            channel.target >= kFirstInputSlotTarget && channel.target <= kLastInputSlotTarget)
            variant->GetBindingSlots()[channel.source] = channel.target - kFirstInputSlotTarget;
    }
    // Still -1 unless creation above supplied a mask, which must not be overwritten.
    if (variant->GetChannels() == -1)
    {
        const int32_t renderer = Renderer();
        if (renderer == 2 || renderer == 14 || renderer == 19 || renderer == 23)
        {
            // Sets one bit per source whose target is not -1: sources 0 and 3 give binary 1001, or
            // 9. The bound of 32 keeps the shift within the word.
            uint32_t mask = 0;
            for (const ShaderBindChannel& channel : record.m_Channels.m_Channels)
            {
                if (channel.target != -1 && channel.source >= 0 && channel.source < 32)
                    mask |= 1u << channel.source;
            }
            variant->SetChannels(static_cast<int32_t>(mask));
        }
        else
            variant->SetChannels(record.m_Channels.m_SourceMap);
    }
    // Runs after any creation above, so it fills the table the variant ended up with. Exceeding a
    // device limit discards the variant.
    if (!FillParameters(record, variant->GetParameters(), usedProperties, shader))
        return nullptr;
    return variant;
}

Program* CreateProgram(const SerializedProgram& program, int32_t stage, int32_t gpuProgramID,
                       std::vector<int32_t>& usedProperties, Shader* shader)
{
    // The caller receives the single initial reference and gives it back through Release.
    Program* result = VORUN_NEW(Program, kMemShader)(static_cast<int32_t>(program.m_SubPrograms.size()), stage);
    result->SetGpuProgramID(gpuProgramID);
    bool first = true;
    for (const SerializedSubProgram& record : program.m_SubPrograms)
    {
        std::unique_ptr<SubProgram> variant = CreateSubProgram(record, usedProperties, shader);
        if (variant == nullptr)
            continue;
        // The first variant built is created at once, so a refusal shows while loading and
        // AddVariant drops it. The others wait for their first look-up, unless CreateSubProgram
        // has already created them. Records that gave null do not use up this turn.
        if (first)
            variant->EnsureCreated();
        first = false;
        result->AddVariant(std::move(variant));
    }
    return result;
}
} // namespace Qarn
