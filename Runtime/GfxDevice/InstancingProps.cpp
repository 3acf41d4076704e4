/*
 * Works out what the device allows for instancing and turns the per-instance constant buffers of a
 * set of shader programs into a layout. The capabilities are stored in two globals when the
 * graphics caps are complete; a layout reads them on initialisation, so they must be set by then.
 * InitFromProgramParameters gathers properties sorted by buffer and offset, and the later steps
 * for groups, last values and the instance maximum rely on that order. For a draw,
 * PrepareConstantBuffers uses the finished layout to size and allocate the buffers, and rewrites
 * their keys when the instance count is chosen at run time.
 */
#include "Runtime/GfxDevice/InstancingProps.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>

namespace
{
// Both are zero until InitInstancingCapabilities has run and again after cleanup, which reads as
// instancing being off.
uint32_t g_InstancingFlags = 0;
uint32_t g_MaxInstancingBufferSize = 0;

// The row number is the builtin's number: it indexes the name tables and is the bit used in the
// builtin mask and the complete groups, so rows must not be reordered on their own. The last
// column is nonzero on the first row of a group and counts its consecutive rows: SHAr's 3 covers
// rows 3 to 5.
const InstancingBuiltinInfo kBuiltins[kInstancingBuiltinCount] = {
    {"vorun_LODFade", "vorun_LODFadeArray", "float", 0},
    {"vorun_SpriteFlipArray", "vorun_SpriteFlipArray", "float2", 2},
    {"vorun_SpriteRendererColorArray", "vorun_SpriteRendererColorArray", "float4", 0},
    {"vorun_SHAr", "vorun_SHArArray", "float4", 3},
    {"vorun_SHAg", "vorun_SHAgArray", "float4", 0},
    {"vorun_SHAb", "vorun_SHAbArray", "float4", 0},
    {"vorun_SHBr", "vorun_SHBrArray", "float4", 4},
    {"vorun_SHBg", "vorun_SHBgArray", "float4", 0},
    {"vorun_SHBb", "vorun_SHBbArray", "float4", 0},
    {"vorun_SHC", "vorun_SHCArray", "float4", 0},
    {"vorun_ProbesOcclusion", "vorun_ProbesOcclusionArray", "float4", 0},
    {"vorun_LightmapST", "vorun_LightmapSTArray", "float4", 2},
    {"vorun_DynamicLightmapST", "vorun_DynamicLightmapSTArray", "float4", 0},
    {"vorun_ObjectToWorldArray", "vorun_ObjectToWorldArray", "float4x4", 2},
    {"vorun_WorldToObjectArray", "vorun_WorldToObjectArray", "float4x4", 0},
};

struct BuiltinNameIds
{
    int32_t plain[kInstancingBuiltinCount];
    int32_t array[kInstancingBuiltinCount];

    BuiltinNameIds()
    {
        for (int32_t i = 0; i < kInstancingBuiltinCount; ++i)
        {
            plain[i] = FastPropertyName(kBuiltins[i].plainName).index;
            array[i] = FastPropertyName(kBuiltins[i].arrayName).index;
        }
    }
};

// Built on the first call and constant from then on. The start-up hook calls it so that the names
// are already resolved when the first layout is made.
const BuiltinNameIds& GetBuiltinNameIds()
{
    static const BuiltinNameIds s_Ids;
    return s_Ids;
}

bool IsRendererIn(GfxDeviceRenderer renderer, std::initializer_list<int32_t> list)
{
    return std::find(list.begin(), list.end(), static_cast<int32_t>(renderer)) != list.end();
}

// Only subscribes here, because the caps are not known yet at this point; the callback does the
// actual detection.
void RegisterInstancingCapabilities(void*)
{
    GetBuiltinNameIds();
    GlobalCallbacks::Get().graphicsCapsComplete.Register(&InitInstancingCapabilities);
}

void UnregisterInstancingCapabilities(void*)
{
    GlobalCallbacks::Get().graphicsCapsComplete.Unregister(&InitInstancingCapabilities);
    g_InstancingFlags = 0;
    g_MaxInstancingBufferSize = 0;
}

RegisterRuntimeInitializeAndCleanup g_InstancingCapabilitiesRegistration(&RegisterInstancingCapabilities,
                                                                         &UnregisterInstancingCapabilities);

// Compares nothing but the name, so a stable sort keeps entries of one name in the order they were
// added.
bool ByNameId(const InstancingProps::PropertyClass& a, const InstancingProps::PropertyClass& b)
{
    return a.nameId < b.nameId;
}
} // namespace

// Adds capabilities step by step and returns at the first one missing, keeping those already
// found. Both globals are cleared first, so a second run cannot retain flags from an earlier
// device.
void InitInstancingCapabilities()
{
    g_InstancingFlags = 0;
    g_MaxInstancingBufferSize = 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.HasInstancing())
        return;
    g_InstancingFlags |= kInstancingEnabled;
    // Capped at 64 KB even if the device offers more, and a negative limit becomes 0. With 0,
    // instancing stays enabled but without run-time counts.
    g_MaxInstancingBufferSize = static_cast<uint32_t>(std::clamp(caps.maxConstantBufferSize, 0, 65536));
    if (g_MaxInstancingBufferSize == 0)
        return;
    const GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    const GfxDeviceRenderer renderer = device->GetRenderer();
    if (!IsRendererIn(renderer, {2, 11, 13, 14, 16, 17, 18, 21, 23}))
        return;
    g_InstancingFlags |= kInstancingRuntimeCount;
    // The two lists below are disjoint subsets of the one above. Renderers in neither get run-time
    // counts whose byte sizes are rounded but whose instance counts are not.
    if (IsRendererIn(renderer, {11, 17}))
        g_InstancingFlags |= kInstancingRoundedCounts;
    if (IsRendererIn(renderer, {16, 21}))
        g_InstancingFlags |= kInstancingExactSizes;
}

uint32_t GetInstancingCapabilityFlags() { return g_InstancingFlags; }
uint32_t GetMaxInstancingBufferSize() { return g_MaxInstancingBufferSize; }
bool IsInstancingEnabled() { return (g_InstancingFlags & kInstancingEnabled) != 0; }

bool UsesRoundedInstanceCounts()
{
    const uint32_t both = kInstancingRuntimeCount | kInstancingRoundedCounts;
    return (g_InstancingFlags & both) == both;
}

uint64_t SetInstancingVariantBits(uint64_t variantWord, int32_t kind)
{
    // Clears both bits first, so switching from one kind to the other never leaves the two set
    // together, and a kind other than 1 or 2 leaves neither.
    variantWord &= ~((uint64_t(1) << 26) | (uint64_t(1) << 27));
    if (kind == 1)
        variantWord |= uint64_t(1) << 26;
    else if (kind == 2)
        variantWord |= uint64_t(1) << 27;
    return variantWord;
}

// The number is not checked: it must lie between 0 and kInstancingBuiltinCount - 1, here and in
// the two functions below.
const InstancingBuiltinInfo& GetInstancingBuiltinInfo(int32_t number) { return kBuiltins[number]; }
int32_t GetInstancingBuiltinPlainName(int32_t number) { return GetBuiltinNameIds().plain[number]; }
int32_t GetInstancingBuiltinArrayName(int32_t number) { return GetBuiltinNameIds().array[number]; }

InstancingProps::InstancingProps()
    : m_RuntimeCount(false), m_MaxInstances(kNoInstanceLimit), m_BuiltinMask(0), m_DefaultSheet(nullptr),
      m_BufferKeys(kMemTempAlloc), m_LastProperty(kMemTempAlloc), m_Properties(kMemTempAlloc), m_CompleteGroups(0)
{
}

void InstancingProps::Reset()
{
    // Starts from what the device can do; a single unsuitable buffer turns it off for the whole
    // layout, and nothing turns it on again before the next reset.
    m_RuntimeCount = (g_InstancingFlags & kInstancingRuntimeCount) != 0;
    m_MaxInstances = kNoInstanceLimit;
    m_BuiltinMask = 0;
    m_DefaultSheet = nullptr;
    m_PropertyClasses.clear();
    m_BufferKeys.clear_dealloc();
    m_LastProperty.clear_dealloc();
    m_Properties.clear_dealloc();
    m_CompleteGroups = 0;
}

// A buffer met again in another stage gets the slot it already has. Slots are only appended, so an
// index handed out earlier stays valid while the layout is built.
uint32_t InstancingProps::BufferIndexForKey(uint64_t key)
{
    const auto found = std::find(m_BufferKeys.begin(), m_BufferKeys.end(), key);
    if (found != m_BufferKeys.end())
        return static_cast<uint32_t>(found - m_BufferKeys.begin());
    m_BufferKeys.push_back(key);
    return static_cast<uint32_t>(m_BufferKeys.size()) - 1;
}

// Inserts at the place that keeps the table sorted by buffer and then offset, and returns the new
// index. That index holds only until the next insertion, which may shift it. The result is -1 for
// a duplicate, an unsupported type or a value outside the field ranges.
int32_t InstancingProps::AddProperty(int32_t nameId, uint32_t bufferIndex, int32_t type, int32_t rows, int32_t columns,
                                     uint32_t stride, uint32_t offset)
{
    const auto at =
        std::find_if(m_Properties.begin(), m_Properties.end(),
                     [&](const InstancedProperty& p)
                     { return p.bufferIndex > bufferIndex || (p.bufferIndex == bufferIndex && p.offset >= offset); });
    uint8_t builtin = kInstancingBuiltinNone;
    for (int32_t i = 0; i < kInstancingBuiltinCount; ++i)
    {
        if (GetBuiltinNameIds().array[i] == nameId)
        {
            // Stored under the plain name from here on, while the shader declares the array name:
            // vorun_SHArArray becomes vorun_SHAr.
            nameId = GetBuiltinNameIds().plain[i];
            builtin = static_cast<uint8_t>(i);
            break;
        }
    }
    // The same buffer and offset were already added, typically by another stage. Returning -1
    // keeps Classify from recording the property twice.
    if (at != m_Properties.end() && at->bufferIndex == bufferIndex && at->offset == offset)
        return -1;
    uint8_t storage;
    if (type == kParamTypeFloat)
        storage = kInstancedFloat;
    else if (type == kParamTypeInt || type == kParamTypeUInt)
        storage = kInstancedInt;
    else if (type == kParamTypeHalf)
        storage = kInstancedHalf;
    else
        return -1;
    const uint8_t shape = rows > 1 ? kInstancedMatrix : columns != 1 ? kInstancedVector : kInstancedScalar;
    const uint8_t components = static_cast<uint8_t>(rows * columns);
    const uint32_t classBytes = storage == kInstancedHalf ? 2u : 4u;
    // Zero stands for a plain array, whose elements are packed: a float 4x4 gets 16 * 4 = 64
    // bytes, a half vector of four 4 * 2 = 8. Struct members pass the size of their struct.
    if (stride == 0)
        stride = components * classBytes;
    // Offsets and strides are 16-bit: a layout past 64 KB cannot be described, so it is not added.
    if (offset > 0xFFFF || stride > 0xFFFF || bufferIndex > 0xFF)
        return -1;
    const InstancedProperty property{static_cast<uint32_t>(nameId),
                                     static_cast<uint8_t>(bufferIndex),
                                     builtin,
                                     static_cast<uint8_t>(storage | (shape << 4)),
                                     components,
                                     static_cast<uint16_t>(offset),
                                     static_cast<uint16_t>(stride)};
    const auto inserted = m_Properties.insert(at, property);
    return static_cast<int32_t>(inserted - m_Properties.begin());
}

// Builtins become bits of the mask; other properties are listed with their shape, which
// IsPropertySheetCompatible compares directly with the sheet's property kinds, so the two
// numberings must agree.
void InstancingProps::Classify(int32_t propertyIndex)
{
    if (propertyIndex < 0)
        return;
    const InstancedProperty& property = m_Properties[propertyIndex];
    if (property.builtin == kInstancingBuiltinNone)
        m_PropertyClasses.push_back(PropertyClass{static_cast<int32_t>(property.nameId), property.Shape()});
    else
        m_BuiltinMask |= 1u << property.builtin;
}

void InstancingProps::AddBufferProperties(const GpuProgramParameters::ConstantBuffer& buffer)
{
    // A run-time count needs a buffer made of exactly one struct array, declared with two
    // elements. Its elements then repeat at one stride, so the buffer can grow at its end; with
    // several arrays, a longer one would run into the next.
    if (m_RuntimeCount &&
        !(buffer.valueParams.empty() && buffer.structParams.size() == 1 && buffer.structParams[0].arraySize == 2))
        m_RuntimeCount = false;

    int64_t bufferIndex = -1;
    // Takes a slot only once a real array turns up, so a buffer with nothing but non-array
    // properties leaves no key behind and is never allocated.
    auto index = [&]()
    {
        if (bufferIndex < 0)
            bufferIndex = BufferIndexForKey(buffer.Key());
        return static_cast<uint32_t>(bufferIndex);
    };
    auto warnNotArray = [&](FastPropertyName name)
    {
        WarningString(FormatString("Instancing: Ignore non-array property '%s' declared in cb '%s'.", name.GetName(),
                                   buffer.name.GetName())
                          .c_str());
    };
    for (const GpuProgramParameters::ValueParameter& param : buffer.valueParams)
    {
        if (param.arraySize < 1)
        {
            warnNotArray(param.name);
            continue;
        }
        // The shortest array limits the layout: arrays of 511 and 40 allow 40 instances. With a
        // run-time count this figure is replaced later.
        m_MaxInstances = std::min(m_MaxInstances, static_cast<uint32_t>(param.arraySize));
        const uint32_t slot = index();
        Classify(AddProperty(param.name.index, slot, param.type, param.rowCount, param.columnCount, 0,
                             static_cast<uint32_t>(param.index)));
    }
    for (const GpuProgramParameters::StructParameter& array : buffer.structParams)
    {
        if (array.arraySize < 1)
        {
            warnNotArray(array.name);
            continue;
        }
        m_MaxInstances = std::min(m_MaxInstances, static_cast<uint32_t>(array.arraySize));
        const uint32_t slot = index();
        // Members share the struct size as stride and differ in offset: a color at 128 in a
        // 144-byte struct is found at 128, 272, 416 and so on.
        for (const GpuProgramParameters::StructMember& member : array.members)
            Classify(AddProperty(member.name.index, slot, member.type, member.rowCount, member.columnCount,
                                 static_cast<uint32_t>(array.structSize),
                                 static_cast<uint32_t>(member.offset + array.index)));
    }
}

// Marks the builtin groups whose members lie back to back, in table order, with one buffer, stride
// and storage type, so that they can be treated as one block. Because the properties are sorted,
// it is enough to compare neighbors: SHAr at 0, SHAg at 16 and SHAb at 32 set bit 3.
void InstancingProps::DetectCompleteGroups()
{
    const size_t count = m_Properties.size();
    size_t p = 0;
    while (p < count)
    {
        const uint8_t head = m_Properties[p].builtin;
        const size_t size = head < kInstancingBuiltinCount ? kBuiltins[head].groupSize : 0;
        // Also passes over heads whose group would run past the end of the table.
        if (size == 0 || p + size > count)
        {
            ++p;
            continue;
        }
        bool complete = true;
        for (size_t i = 1; i < size && complete; ++i)
        {
            const InstancedProperty& previous = m_Properties[p + i - 1];
            const InstancedProperty& member = m_Properties[p + i];
            complete = member.builtin == head + i && member.bufferIndex == previous.bufferIndex &&
                       member.stride == previous.stride && member.StorageClass() == previous.StorageClass() &&
                       member.offset == previous.End();
        }
        if (complete)
        {
            m_CompleteGroups |= 1u << head;
            p += size;
        }
        else
            ++p;
    }
}

// Finds for each buffer the property that ends furthest, which decides how many bytes a number of
// instances needs.
void InstancingProps::ComputeLastProperties()
{
    m_LastProperty.resize_initialized(m_BufferKeys.size(), 0);
    for (size_t i = 0; i < m_Properties.size(); ++i)
    {
        const InstancedProperty& property = m_Properties[i];
        uint32_t& last = m_LastProperty[property.bufferIndex];
        // The first property of a buffer is always taken, because the initial 0 would refer to a
        // property of the first buffer. Of two equal ends the earlier one stays.
        if (i == 0 || m_Properties[i - 1].bufferIndex != property.bufferIndex ||
            property.End() > m_Properties[last].End())
            last = static_cast<uint32_t>(i);
    }
}

// Goes over the programs twice: first for the instanced buffers, then for the names outside them.
// A null stage is skipped in both passes.
void InstancingProps::InitFromProgramParameters(const GpuProgramParameters* const programs[kShaderTypeCount])
{
    Reset();
    for (int32_t stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ConstantBuffer& buffer : programs[stage]->GetConstantBuffers())
        {
            if (buffer.type == kConstantBufferPerInstance)
                AddBufferProperties(buffer);
        }
    }
    // No instanced array was found. The layout keeps the no-limit mark and has no list of outside
    // names either.
    if (m_MaxInstances == kNoInstanceLimit)
        return;
    if (m_BuiltinMask != 0)
        DetectCompleteGroups();
    ComputeLastProperties();
    if (m_RuntimeCount)
    {
        uint32_t fit = kNoInstanceLimit;
        for (size_t b = 0; b < m_LastProperty.size(); ++b)
        {
            const InstancedProperty& last = m_Properties[m_LastProperty[b]];
            // A buffer whose last value starts beyond the device's limit holds no instance.
            const uint32_t room = g_MaxInstancingBufferSize > last.offset ? g_MaxInstancingBufferSize - last.offset : 0;
            // For a last value at offset 128 and a stride of 144, the room is 65536 - 128 = 65408
            // bytes, which gives 454 instances. The tightest buffer decides, and a stride of 0
            // allows none.
            fit = std::min(fit, last.stride != 0 ? room / last.stride : 0);
        }
        m_MaxInstances = fit;
    }
    for (int32_t stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ValueParameter& param : programs[stage]->GetValueParams())
            m_PropertyClasses.push_back(PropertyClass{param.name.index, kClassOutsideInstancing});
        for (const GpuProgramParameters::ConstantBuffer& buffer : programs[stage]->GetConstantBuffers())
        {
            if (buffer.type == kConstantBufferPerInstance)
                continue;
            for (const GpuProgramParameters::ValueParameter& param : buffer.valueParams)
                m_PropertyClasses.push_back(PropertyClass{param.name.index, kClassOutsideInstancing});
        }
    }
    // Instanced entries were added before the outside ones, and the stable sort preserves that.
    // Dropping later duplicates therefore lets the instanced class win when a name occurs both
    // ways.
    std::stable_sort(m_PropertyClasses.begin(), m_PropertyClasses.end(), ByNameId);
    m_PropertyClasses.erase(std::unique(m_PropertyClasses.begin(), m_PropertyClasses.end(),
                                        [](const PropertyClass& a, const PropertyClass& b)
                                        { return a.nameId == b.nameId; }),
                            m_PropertyClasses.end());
}

// Binary search, so it depends on the sorting at the end of the initialisation. A name the layout
// has never seen gives -1.
int32_t InstancingProps::FindPropertyClass(int32_t nameId) const
{
    const auto found =
        std::lower_bound(m_PropertyClasses.begin(), m_PropertyClasses.end(), PropertyClass{nameId, 0}, ByNameId);
    if (found == m_PropertyClasses.end() || found->nameId != nameId)
        return -1;
    return static_cast<int32_t>(found->propertyClass);
}

bool InstancingProps::IsPropertySheetCompatible(const ShaderPropertySheet& sheet) const
{
    // The bound for textures is also the number of properties before them, so a difference from
    // the total means the sheet holds something other than floats, vectors and matrices.
    const int32_t numeric = sheet.GetTypeBound(kShaderPropTexture);
    if (numeric != sheet.GetPropertyCount())
        return false;
    for (int32_t i = 0; i < numeric; ++i)
    {
        if (sheet.GetArraySize(i) != 1)
            return false;
        // Properties are ordered by kind, and a bound is the index where a kind begins. With
        // vectors from 2 and matrices from 3, index 1 is a float, 2 a vector and 3 a matrix.
        const int32_t kind = i < sheet.GetTypeBound(kShaderPropVector)   ? kShaderPropFloat
                             : i < sheet.GetTypeBound(kShaderPropMatrix) ? kShaderPropVector
                                                                         : kShaderPropMatrix;
        const int32_t propertyClass = FindPropertyClass(sheet.GetNameId(i));
        // Names unknown to the layout do not count against the sheet.
        if (propertyClass >= 0 && propertyClass != kind)
            return false;
    }
    return true;
}

// The three arrays need an element for each buffer of the layout. Keys are read and, with a
// run-time count, overwritten with the resized ones, so a caller that wants to restore the
// compiled sizes must keep the originals.
void InstancingProps::PrepareConstantBuffers(GfxDevice& device, void** blocks, uint64_t* keys, int32_t* sizes,
                                             uint32_t instanceCount) const
{
    const int32_t count = static_cast<int32_t>(m_BufferKeys.size());
    if (count == 0)
        return;
    // Zero instances are sized as one; otherwise n - 1 would wrap around.
    const uint32_t n = std::max<uint32_t>(instanceCount, 1);
    dynamic_array<uint64_t> previousKeys(kMemTempAlloc);
    // The loop below overwrites the keys, and the device needs the old ones beside the new.
    previousKeys.assign(keys, keys + count);
    for (int32_t i = 0; i < count; ++i)
    {
        const InstancedProperty& last = m_Properties[m_LastProperty[i]];
        // The last instance is counted to the end of its last value, not for a full stride. For 20
        // instances of 144 bytes without padding that is 19 * 144 + 144 = 2880.
        sizes[i] = static_cast<int32_t>((n - 1) * last.stride + last.End());
    }
    if (!m_RuntimeCount)
    {
        device.AllocateTempConstantBuffers(blocks, count, sizes);
        return;
    }
    const bool exact = (g_InstancingFlags & kInstancingExactSizes) != 0;
    uint32_t sized = n;
    // Rounds up to a multiple of 32 without exceeding the maximum: 100 becomes 128, while 450
    // would become 480 and is held at 454.
    if (!exact && (g_InstancingFlags & kInstancingRoundedCounts) != 0)
        sized = std::min(m_MaxInstances, (n + 31) / 32 * 32);
    for (int32_t i = 0; i < count; ++i)
    {
        const InstancedProperty& last = m_Properties[m_LastProperty[i]];
        uint64_t bytes = static_cast<uint64_t>(static_cast<uint32_t>(sizes[i]));
        // Sizes in the keys move in 2048-byte steps: 128 instances of 144 bytes are 18432, already
        // nine steps, and 100 unrounded instances go from 14400 to 16384. The allocation sizes are
        // left at the bytes really needed.
        if (!exact)
            bytes = ((static_cast<uint64_t>(sized) - 1) * last.stride + last.End() + 2047) / 2048 * 2048;
        // The high half of a key carries the byte size; the low half is kept, so the key still
        // names the same buffer.
        keys[i] = (bytes << 32) | (keys[i] & 0xFFFFFFFFu);
    }
    device.UpdateConstantBufferSizes(previousKeys.data(), keys, count, static_cast<int32_t>(sized));
    device.AllocateTempConstantBuffers(blocks, count, sizes);
}
