/*
 * Runs compute kernels: it picks the shader variant for the current device, builds its programs
 * and constant buffers, collects values and resource bindings, and dispatches. Constant values
 * live in one CPU block, m_ConstantData, with m_DirtyMask marking changed buffers, while textures
 * and buffers are kept per kernel. Names registered through AddPendingValue and AddPendingResource
 * are resolved later, when PrepareKernel reads them from a property sheet and feeds them through
 * the ordinary setters with fromPending true. Dispatch and DispatchIndirect both run PrepareKernel
 * first and clear dirty bits only after the dispatch is issued. Live shaders form a global list
 * searched by owner id.
 */
#include "Runtime/Shaders/Material/ComputeShader.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/ComputeBuffer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace
{
// Parameter kinds as stored; kind 0 (a float) takes no branch of its own here.
constexpr int32_t kKindVector = 1;
constexpr int32_t kKindMatrix = 2;
constexpr int32_t kKindTexture = 3;
constexpr int32_t kKindBuffer = 4;

bool IsOpenGLType(int32_t type) { return type == 8 || type == 11 || type == 17; }
bool IsESLevel(int32_t level) { return level >= 1 && level <= 4; }

// Counts the bytes a parameter takes in a constant buffer, where matrix columns and array elements
// each fill a 16-byte slot. A matrix with 4 columns and arraySize 3 takes 4 * 16 * 3 = 192 bytes,
// a vector array of 3 takes 48, and a single vector of 3 columns takes 12. An arraySize of 1 still
// counts as an array and takes 16.
int32_t ParamBytes(const ComputeShaderParam& param)
{
    if (param.rowCount > 1)
        return param.columnCount * 16 * std::max(param.arraySize, 1);
    if (param.arraySize >= 1)
        return param.arraySize * 16;
    return param.columnCount * 4;
}

// "Property (%s) at kernel index (%i) is not set" is logged once per distinct text.
std::set<std::string> g_ReportedUnsetProperties;
// Every live compute shader, newest first.
ComputeShader* g_FirstLiveComputeShader = nullptr;

// Goes from a resource name to its instance id, then to the live shader with that owner. The first
// name match decides, so the result is null when that resource has no live shader.
BuiltinComputeShader* FindLiveBuiltinComputeShader(const char* name)
{
    for (const BuiltinResourceManager::Resource& resource : GetBuiltinResourceManager().GetResources())
    {
        if (std::strcmp(resource.name, name) == 0)
            return ComputeShader::FindByOwner(resource.instanceID);
    }
    return nullptr;
}

// Installs the lookup during static initialization. The comma expression yields true after the
// call, so the constant is there only to make the call run.
[[maybe_unused]] const bool g_BuiltinLookupInstalled =
    (SetBuiltinComputeShaderLookup(&FindLiveBuiltinComputeShader), true);
} // namespace

ComputeShader::ComputeShader(InstanceID owner, std::vector<ComputeShaderVariant> variants)
    : m_Owner(owner), m_Variants(std::move(variants))
{
    m_NextLive = g_FirstLiveComputeShader;
    if (m_NextLive != nullptr)
        m_NextLive->m_PreviousLive = this;
    g_FirstLiveComputeShader = this;
    BuildRuntime();
}

ComputeShader* ComputeShader::FindByOwner(InstanceID owner)
{
    // Shaders created without an owner would match this id, so it is refused before the search.
    if (owner == kInstanceIDNone)
        return nullptr;
    for (ComputeShader* shader = g_FirstLiveComputeShader; shader != nullptr; shader = shader->m_NextLive)
        if (shader->m_Owner == owner)
            return shader;
    return nullptr;
}

ComputeShader::~ComputeShader()
{
    if (m_PreviousLive != nullptr)
        m_PreviousLive->m_NextLive = m_NextLive;
    else
        g_FirstLiveComputeShader = m_NextLive;
    if (m_NextLive != nullptr)
        m_NextLive->m_PreviousLive = m_PreviousLive;
    // There may be no device at this point; the shader is then only unlinked, and no device object
    // is released.
    GfxDevice* device = GetUncheckedGfxDevice();
    for (KernelState& kernel : m_Kernels)
    {
        if (device != nullptr && kernel.program.IsValid())
            device->DestroyComputeProgram(kernel.program);
    }
    if (device != nullptr && !m_ConstantBufferIDs.empty())
        device->DestroyComputeConstantBuffers(static_cast<int32_t>(m_ConstantBufferIDs.size()),
                                              m_ConstantBufferIDs.data());
}

// Returns the variant for a device type, adding an empty one if none matches, so the caller gets a
// valid reference either way. The addition can reallocate m_Variants, which invalidates references
// returned earlier.
ComputeShaderVariant& ComputeShader::GetVariant(int32_t deviceType, int32_t level)
{
    const bool current = deviceType == kCurrentDevice;
    if (current)
    {
        const GfxDevice* device = GetUncheckedGfxDevice();
        deviceType = device != nullptr ? static_cast<int32_t>(device->GetRenderer()) : 4;
    }
    if (IsOpenGLType(deviceType))
    {
        // The running context's level replaces the one passed in. The caller's level counts only
        // for the other device types, and there only as the label of a newly added variant.
        level = GetGraphicsCaps().glLevel;
        ComputeShaderVariant* best = nullptr;
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.deviceType != deviceType)
                continue;
            if (variant.level == level)
                return variant;
            // Without an exact match, the current device takes the highest lower level on the same
            // side of the IsESLevel split. At level 7, variants at 5 and 6 give 6, while one at 3
            // is passed over because levels 1 to 4 form their own family. A request for an
            // explicit device type gets no such fallback.
            if (current && IsESLevel(variant.level) == IsESLevel(level) && variant.level < level &&
                (best == nullptr || variant.level > best->level))
                best = &variant;
        }
        if (best != nullptr)
            return *best;
    }
    else
    {
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.deviceType == deviceType)
                return variant;
        }
    }
    // This variant has no kernels and no constant buffers, so BuildRuntime then creates no kernel
    // state.
    m_Variants.push_back({deviceType, level, {}, {}});
    return m_Variants.back();
}

// Builds what depends on the chosen variant: the layout of m_ConstantData, the device constant
// buffers and one KernelState per kernel description. m_Kernels stays parallel to variant.kernels,
// and the setters and ValidateKernel rely on that when they use one index for both. The vectors
// are appended to and not cleared first, so this must run once per object.
void ComputeShader::BuildRuntime()
{
    const ComputeShaderVariant& chosen = GetVariant(kCurrentDevice, 0);
    // Kept as an index because a pointer would dangle once a later GetVariant call grew
    // m_Variants.
    m_CurrentVariant = static_cast<size_t>(&chosen - m_Variants.data());
    const ComputeShaderVariant& variant = CurrentVariant();
    uint32_t offset = 0;
    for (const ComputeShaderConstantBuffer& buffer : variant.constantBuffers)
    {
        // Buffers are packed back to back: sizes 64 and 32 give offsets 0 and 64 and a block of 96
        // bytes. A negative byteSize counts as 0.
        m_ConstantOffsets.push_back(offset);
        m_ConstantSizes.push_back(static_cast<uint32_t>(std::max(buffer.byteSize, 0)));
        offset += m_ConstantSizes.back();
    }
    m_ConstantData.assign(offset, 0);
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr && !m_ConstantSizes.empty())
    {
        m_ConstantBufferIDs.assign(m_ConstantSizes.size(), 0);
        device->CreateComputeConstantBuffers(static_cast<int32_t>(m_ConstantSizes.size()), m_ConstantSizes.data(),
                                             m_ConstantBufferIDs.data());
    }
    for (const ComputeShaderKernelDesc& desc : variant.kernels)
    {
        KernelState state;
        if (device != nullptr)
        {
            FastPropertyName name;
            name.index = desc.name;
            state.program = device->CreateComputeProgram(name.GetName(), desc.code.data(), desc.code.size());
        }
        for (const ComputeShaderConstantBuffer& buffer : variant.constantBuffers)
        {
            // There is one entry per constant buffer of the variant, and -1 marks a buffer this
            // kernel does not bind.
            int32_t bindIndex = -1;
            for (const ComputeShaderBinding& binding : desc.constantBuffers)
            {
                if (binding.name == buffer.name)
                    bindIndex = binding.bindPoint;
            }
            state.resources.constantBufferBindIndex.push_back(bindIndex);
        }
        // The slot arrays get the lengths of the description lists, so the setters can write at
        // the position where a name was found. ValidateKernel reads a zero texture id or a null
        // buffer as unset.
        state.resources.textureIDs.assign(desc.textures.size(), 0);
        state.resources.textureWords.assign(desc.textures.size(), 0);
        state.resources.buffers.assign(desc.buffers.size(), nullptr);
        state.resources.randomWrites.assign(desc.randomWrites.size(), {});
        m_Kernels.push_back(std::move(state));
    }
}

// Writes a value into the first constant buffer parameter of that name; if there is none, it goes
// to each kernel with a loose parameter of that name. The copy is limited to ParamBytes, so a
// longer source is cut off and does not spill into the next parameter. The result is true on every
// path, even for an unknown name.
bool ComputeShader::SetValue(FastPropertyName name, int32_t byteCount, const void* source, bool fromPending)
{
    // A value set directly cancels the pending lookup of the same name, which would otherwise
    // overwrite it in the next PrepareKernel. Calls from PrepareKernel must leave the list alone,
    // because it is being iterated there and the lookup has to repeat at each dispatch.
    if (!fromPending)
        m_PendingValues.erase(std::remove_if(m_PendingValues.begin(), m_PendingValues.end(),
                                             [&](const Pending& p) { return p.name == name.index; }),
                              m_PendingValues.end());
    const ComputeShaderVariant& variant = CurrentVariant();
    for (size_t b = 0; b < variant.constantBuffers.size(); ++b)
    {
        for (const ComputeShaderParam& param : variant.constantBuffers[b].params)
        {
            if (param.name != name.index)
                continue;
            int32_t bytes = std::min(ParamBytes(param), byteCount);
            const void* data = source;
            int32_t converted = 0;
            // Pending values arrive as floats, while these parameter types are stored as integers,
            // so the first float is converted and just 4 bytes are written. 3.7 becomes 3; -1.5
            // becomes 0 for type 5 and -1 for types 1 and 4.
            if (fromPending && (param.type == 1 || param.type == 4 || param.type == 5) && byteCount >= 4)
            {
                float first = 0;
                std::memcpy(&first, source, 4);
                if (param.type == 5)
                {
                    // The range is tested before the cast because converting an out-of-range float
                    // to an integer is undefined. NaN fails the comparisons and also becomes 0.
                    const uint32_t value = first > 0.0f && first < 4294967040.0f ? static_cast<uint32_t>(first) : 0u;
                    std::memcpy(&converted, &value, 4);
                }
                else
                    converted = first > -2147483648.0f && first < 2147483520.0f ? static_cast<int32_t>(first) : 0;
                data = &converted;
                bytes = 4;
            }
            // A parameter that does not fit in its buffer writes nothing.
            const uint32_t size = m_ConstantSizes[b];
            if (bytes <= 0 || param.offset < 0 || static_cast<uint64_t>(param.offset) + uint64_t(bytes) > size)
                return true;
            uint8_t* target = m_ConstantData.data() + m_ConstantOffsets[b] + param.offset;
            const uint32_t bit = 1u << (b & 31);
            // A buffer already marked dirty needs no compare. For a clean one, writing the same
            // bytes again leaves its bit clear.
            if ((m_DirtyMask & bit) != 0 || std::memcmp(target, data, size_t(bytes)) != 0)
            {
                std::memcpy(target, data, size_t(bytes));
                m_DirtyMask |= bit;
            }
            return true;
        }
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    // Loose parameters have no CPU copy here: the value goes to the device at once and
    // unconverted, and without a device it is dropped.
    for (size_t k = 0; k < variant.kernels.size() && k < m_Kernels.size(); ++k)
    {
        for (const ComputeShaderParam& param : variant.kernels[k].looseParams)
        {
            if (param.name == name.index && device != nullptr)
                device->SetComputeProgramParam(m_Kernels[k].program, param, byteCount, source);
        }
    }
    return true;
}

// Binds the texture to every texture slot of that name in the kernel and to the first random-write
// slot of that name. A name the kernel does not use still returns true; a bad kernel index returns
// false without a message.
bool ComputeShader::SetTexture(int32_t kernel, FastPropertyName name, int32_t textureID, int32_t valueWord,
                               bool fromPending)
{
    if (kernel < 0 || kernel >= GetKernelCount())
        return false;
    KernelState& state = m_Kernels[size_t(kernel)];
    if (!fromPending)
        state.pendingResources.erase(std::remove_if(state.pendingResources.begin(), state.pendingResources.end(),
                                                    [&](const Pending& p) { return p.name == name.index; }),
                                     state.pendingResources.end());
    const ComputeShaderKernelDesc& desc = CurrentVariant().kernels[size_t(kernel)];
    for (size_t i = 0; i < desc.textures.size(); ++i)
    {
        if (desc.textures[i].name == name.index)
        {
            state.resources.textureIDs[i] = textureID;
            state.resources.textureWords[i] = valueWord;
        }
    }
    for (size_t i = 0; i < desc.randomWrites.size(); ++i)
    {
        if (desc.randomWrites[i].name != name.index)
            continue;
        ComputeShaderResources::RandomWrite& target = state.resources.randomWrites[i];
        target.textureID = textureID;
        target.valueWord = valueWord;
        // The flag tells ValidateKernel which field of the slot to test. SetBuffer clears it, so
        // the kind bound last decides.
        target.flags |= ComputeShaderResources::kRandomWriteTexture;
        break;
    }
    return true;
}

// Stores the raw pointer without taking ownership, so the buffer has to outlive its use by this
// kernel. A null pointer is accepted and empties the slot.
bool ComputeShader::SetBuffer(int32_t kernel, FastPropertyName name, GfxBuffer* buffer, bool fromPending)
{
    if (kernel < 0 || kernel >= GetKernelCount())
    {
        ErrorStringObject(FormatString("Kernel index (%i) out of range", kernel).c_str(), m_Owner);
        return false;
    }
    KernelState& state = m_Kernels[size_t(kernel)];
    if (!fromPending)
        state.pendingResources.erase(std::remove_if(state.pendingResources.begin(), state.pendingResources.end(),
                                                    [&](const Pending& p) { return p.name == name.index; }),
                                     state.pendingResources.end());
    const ComputeShaderKernelDesc& desc = CurrentVariant().kernels[size_t(kernel)];
    for (size_t i = 0; i < desc.buffers.size(); ++i)
    {
        if (desc.buffers[i].name == name.index)
        {
            state.resources.buffers[i] = buffer;
            break;
        }
    }
    for (size_t i = 0; i < desc.randomWrites.size(); ++i)
    {
        if (desc.randomWrites[i].name != name.index)
            continue;
        state.resources.randomWrites[i].buffer = buffer;
        state.resources.randomWrites[i].flags &= ~ComputeShaderResources::kRandomWriteTexture;
        break;
    }
    return true;
}

// Registers a name that PrepareKernel looks up at each dispatch until a direct SetValue removes
// it. The list is sorted by name with one entry per name, as lower_bound needs. Registering a name
// again replaces its kind and count: a vector with count 1 followed by a matrix with count 2
// leaves only the matrix entry.
void ComputeShader::AddPendingValue(FastPropertyName name, int32_t kind, int32_t count)
{
    const auto at = std::lower_bound(m_PendingValues.begin(), m_PendingValues.end(), name.index,
                                     [](const Pending& p, int32_t key) { return p.name < key; });
    if (at != m_PendingValues.end() && at->name == name.index)
        *at = {name.index, kind, count};
    else
        m_PendingValues.insert(at, {name.index, kind, count});
}

// Keeps the same sorted order in a list per kernel, but here a repeated name leaves the existing
// entry and its kind unchanged.
void ComputeShader::AddPendingResource(int32_t kernel, FastPropertyName name, int32_t kind)
{
    if (kernel < 0 || kernel >= GetKernelCount())
        return;
    std::vector<Pending>& pending = m_Kernels[size_t(kernel)].pendingResources;
    const auto at = std::lower_bound(pending.begin(), pending.end(), name.index,
                                     [](const Pending& p, int32_t key) { return p.name < key; });
    if (at == pending.end() || at->name != name.index)
        pending.insert(at, {name.index, kind, 1});
}

// Looks for the first unset resource among textures, then buffers, then random writes; missing
// stays -1 until one is found, which also ends the later loops. The kernel index must already be
// in range, as PrepareKernel ensures.
bool ComputeShader::ValidateKernel(int32_t kernel)
{
    const ComputeShaderKernelDesc& desc = CurrentVariant().kernels[size_t(kernel)];
    const ComputeShaderResources& resources = m_Kernels[size_t(kernel)].resources;
    int32_t missing = -1;
    for (size_t i = 0; missing < 0 && i < desc.textures.size(); ++i)
        missing = resources.textureIDs[i] == 0 ? desc.textures[i].name : -1;
    for (size_t i = 0; missing < 0 && i < desc.buffers.size(); ++i)
        missing = resources.buffers[i] == nullptr ? desc.buffers[i].name : -1;
    for (size_t i = 0; missing < 0 && i < desc.randomWrites.size(); ++i)
    {
        const ComputeShaderResources::RandomWrite& bound = resources.randomWrites[i];
        FastPropertyName name;
        name.index = desc.randomWrites[i].name;
        const bool isTexture = (bound.flags & ComputeShaderResources::kRandomWriteTexture) != 0;
        // A null buffer is accepted when the property name contains _counterBuf; a texture slot
        // has no such exception.
        if (isTexture ? bound.textureID == 0
                      : bound.buffer == nullptr && std::strstr(name.GetName(), "_counterBuf") == nullptr)
            missing = name.index;
    }
    if (missing < 0)
        return true;
    FastPropertyName name;
    name.index = missing;
    const std::string message =
        FormatString("Property (%s) at kernel index (%i) is not set", name.GetName(), kernel).c_str();
    // insert tells whether the text is new, so a kernel dispatched repeatedly does not flood the
    // log. The kernel index is part of the text, so one property unset in kernels 0 and 1 gives
    // two messages. The result is false whether or not anything is logged.
    if (g_ReportedUnsetProperties.insert(message).second)
        ErrorStringObject(message.c_str(), m_Owner);
    return false;
}

// The tag bits of the name choose the vector or matrix table and the remaining bits are the index
// into it. The count is the least of the request, the builtin's own element count and the entries
// left in the table: a request for 4 on a vector builtin of 2 elements copies 2 * 16 = 32 bytes.
// Other tags and indices past the table write nothing.
void ComputeShader::SetPendingBuiltinValue(const BuiltinParamValues& values, FastPropertyName name, int32_t count)
{
    const int32_t index = name.index & ~FastPropertyName::kTagMask;
    const int32_t tag = name.index & FastPropertyName::kTagMask;
    if (tag == FastPropertyName::kBuiltinVectorTag && index < kBuiltinVectorCount)
    {
        const int32_t n = std::min({count, int32_t(GetBuiltinVectorElementCount(index)), kBuiltinVectorCount - index});
        SetValue(name, n * 16, &values.vectors[index], true);
    }
    else if (tag == FastPropertyName::kBuiltinMatrixTag && index < kBuiltinMatrixCount)
    {
        const int32_t n = std::min({count, int32_t(GetBuiltinMatrixElementCount(index)), kBuiltinMatrixCount - index});
        SetValue(name, n * 64, &values.matrices[index], true);
    }
}

// Checks the kernel, activates its program, resolves pending names, validates the resources and
// then updates the device. Resolving must come before ValidateKernel, or a texture supplied only
// by the sheet would count as missing. When validation fails, the program is already active and
// m_ConstantData may have changed, but constant buffers and resources have not been updated and
// the dirty bits remain.
bool ComputeShader::PrepareKernel(int32_t kernel, const ShaderPropertySheet* properties)
{
    if (!GetGraphicsCaps().SupportsComputeShaders())
    {
        ErrorStringObject("Platform does not support compute shaders", m_Owner);
        return false;
    }
    if (kernel < 0 || kernel >= GetKernelCount())
    {
        ErrorStringObject(FormatString("Kernel index (%i) out of range", kernel).c_str(), m_Owner);
        return false;
    }
    KernelState& state = m_Kernels[size_t(kernel)];
    if (!state.program.IsValid())
    {
        ErrorStringObject(FormatString("Kernel at index (%i) is invalid", kernel).c_str(), m_Owner);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    device.SetActiveComputeProgram(state.program);
    // Without a sheet from the caller, the global pass context supplies one. If that is missing
    // too, builtins still resolve and other names keep what was set before.
    if (properties == nullptr)
    {
        const ShaderPassContext* context = GetGlobalShaderPassContextPtr();
        properties = context != nullptr ? &context->properties : nullptr;
    }
    const std::vector<Pending>& pending = m_PendingValues;
    // Builtin values come from the device and need no sheet, so they have their own loop and the
    // sheet loop skips them.
    for (const Pending& entry : pending)
    {
        FastPropertyName name;
        name.index = entry.name;
        if (name.IsBuiltin())
            SetPendingBuiltinValue(device.GetBuiltinParamValues(), name, entry.count);
    }
    if (properties != nullptr)
    {
        for (const Pending& entry : pending)
        {
            FastPropertyName name;
            name.index = entry.name;
            if (name.IsBuiltin())
                continue;
            int32_t kind = entry.kind;
            int32_t index = properties->FindProperty(kind, name);
            // The sheet may hold a matrix under a name registered as a vector, so that kind is
            // tried next and the copy below then uses 64 bytes per element.
            if (index < 0 && kind == kKindVector)
            {
                index = properties->FindProperty(kKindMatrix, name);
                kind = kKindMatrix;
            }
            if (index < 0)
                continue;
            // Takes no more elements than the sheet holds: with 8 requested and 3 stored, n is 3.
            // A stored array size of 0 counts as one element.
            const int32_t n = std::min(entry.count, std::max(properties->GetArraySize(index), 1));
            const uint8_t* values = properties->GetValueBytes(index);
            if (kind == kKindVector)
                SetValue(name, n * 16, values, true);
            else if (kind == kKindMatrix)
                SetValue(name, n * 64, values, true);
            else if (n <= 1)
                SetValue(name, 4, values, true);
            else
            {
                // The sheet packs floats 4 bytes apart, while a constant buffer array gives each
                // element 16 bytes. Three floats a, b, c become a 0 0 0 b 0 0 0 c 0 0 0, which is
                // 48 bytes.
                std::vector<float> spread(size_t(n) * 4, 0.0f);
                for (int32_t i = 0; i < n; ++i)
                    std::memcpy(&spread[size_t(i) * 4], values + size_t(i) * 4, 4);
                SetValue(name, n * 16, spread.data(), true);
            }
        }
        const std::vector<Pending> resources = state.pendingResources;
        for (const Pending& entry : resources)
        {
            FastPropertyName name;
            name.index = entry.name;
            if (entry.kind == kKindBuffer)
            {
                // Sheets hold a buffer as its device buffer id.
                const int32_t bufferIndex = properties->FindProperty(kKindBuffer, name);
                if (bufferIndex < 0)
                    continue;
                int32_t bufferID = 0;
                std::memcpy(&bufferID, properties->GetValueBytes(bufferIndex), sizeof(bufferID));
                if (const ComputeBuffer* buffer = ComputeBuffer::FindByBufferID(bufferID))
                    SetBuffer(kernel, name, buffer->GetGpuBuffer(), true);
                continue;
            }
            const int32_t index = properties->FindProperty(kKindTexture, name);
            if (index < 0)
                continue;
            const TexEnv& env = properties->GetTexEnv(static_cast<int32_t>(properties->GetValueOffset(index)));
            SetTexture(kernel, name, env.textureID, env.textureWord, true);
        }
    }
    if (!ValidateKernel(kernel))
        return false;
    const int32_t count = static_cast<int32_t>(m_ConstantSizes.size());
    if (count > 0)
        device.UpdateComputeConstantBuffers(count, m_ConstantBufferIDs.data(), m_DirtyMask,
                                            static_cast<int32_t>(m_ConstantData.size()), m_ConstantData.data(),
                                            m_ConstantSizes.data(), m_ConstantOffsets.data(),
                                            state.resources.constantBufferBindIndex.data());
    device.UpdateComputeResources(state.resources);
    return true;
}

// Clears the bits of the buffers this kernel binds and keeps the others, so a later kernel that
// binds those still sees the change. With buffers 0 and 2 bound, a mask of binary 111 becomes 010.
void ComputeShader::ClearUsedDirtyBits(int32_t kernel)
{
    const std::vector<int32_t>& bindIndex = m_Kernels[size_t(kernel)].resources.constantBufferBindIndex;
    for (size_t b = 0; b < bindIndex.size() && b < 32; ++b)
    {
        if (bindIndex[b] >= 0)
            m_DirtyMask &= ~(1u << b);
    }
}

bool ComputeShader::Dispatch(int32_t kernel, int32_t x, int32_t y, int32_t z, const ShaderPropertySheet* properties)
{
    if (!PrepareKernel(kernel, properties))
        return false;
    if (x <= 0)
    {
        ErrorStringObject("Thread group size must be above zero", m_Owner);
        return false;
    }
    GetGfxDevice().DispatchComputeProgram(m_Kernels[size_t(kernel)].program, uint32_t(x), uint32_t(y), uint32_t(z));
    // Reached only once the dispatch is issued; a refused call leaves the bits set, so the next
    // one passes the same changes to the device again.
    ClearUsedDirtyBits(kernel);
    return true;
}

// Follows the same order of prepare, dispatch and clear as Dispatch, but the group counts come
// from the arguments buffer at byteOffset.
bool ComputeShader::DispatchIndirect(int32_t kernel, GfxBuffer* arguments, uint32_t byteOffset,
                                     const ShaderPropertySheet* properties)
{
    if (!PrepareKernel(kernel, properties))
        return false;
    GetGfxDevice().DispatchComputeProgramIndirect(m_Kernels[size_t(kernel)].program, arguments, byteOffset);
    ClearUsedDirtyBits(kernel);
    return true;
}
