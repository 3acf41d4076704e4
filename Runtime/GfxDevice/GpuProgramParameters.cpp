/*
 * Collects the parameters a GPU program reads and writes their values into one flat byte block for
 * the device. The Add methods fill the lists, ComputeValuesSize then sorts and counts them, and
 * after that PrepareValues or PrepareResolvedValues can write blocks from property sheets. A block
 * holds the global numeric section, one section per constant buffer, then textures, buffers and
 * samplers, in that order. Numeric entries name their parameter by its position in the sorted
 * list, so writer and reader must use the same sorted parameters. PrepareResolvedValues also
 * records patches for values that did not come from the material. The Apply functions read the
 * texture and sampler sections back and hand them to the device.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderValueLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
struct BuiltinMatrixName
{
    const char* name;
    int32_t number;
};

// Two spellings may share one number, and that number is also the slot in m_BuiltinMatrices.
const BuiltinMatrixName kBuiltinMatrixNames[] = {
    {"vorun_ObjectToWorld", kBuiltinMatrixObjectToWorld},
    {"_Object2World", kBuiltinMatrixObjectToWorld},
    {"vorun_WorldToObject", kBuiltinMatrixWorldToObject},
    {"_World2Object", kBuiltinMatrixWorldToObject},
    {"vorun_MatrixV", kBuiltinMatrixView},
    {"vorun_MatrixInvV", kBuiltinMatrixInvView},
    {"glstate_matrix_projection", kBuiltinMatrixProjection},
    {"vorun_MatrixVP", kBuiltinMatrixViewProjection},
};

// Either of the top two bits in a name id marks a built-in name; ordinary property ids have both
// clear.
constexpr uint32_t kBuiltinNameBits = 0xC0000000u;

// Orders by rows, then columns, then the matrix flag, which puts 1x1 floats first, one-row vectors
// next and matrices last. Parameters of equal shape may land in any order, since std::sort is not
// stable.
bool SortsBefore(const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b)
{
    if (a.rowCount != b.rowCount)
        return a.rowCount < b.rowCount;
    if (a.columnCount != b.columnCount)
        return a.columnCount < b.columnCount;
    return (a.flags & GpuProgramParameters::kValueFlagMatrix) < (b.flags & GpuProgramParameters::kValueFlagMatrix);
}

struct SectionCounts
{
    uint32_t floats = 0;
    uint32_t vectors = 0;
    uint32_t matrices = 0;
    uint32_t bytes = 0;
};

// Sorts one section's parameters and sizes it: a header word per parameter, its elements and the
// end word.
SectionCounts SortAndSizeSection(dynamic_array<GpuProgramParameters::ValueParameter>& params)
{
    std::sort(params.begin(), params.end(), SortsBefore);
    SectionCounts counts;
    size_t i = 0;
    // The counting relies on the sort just done: each loop stops at the first parameter of the
    // next kind, and whatever is left counts as matrices.
    while (i < params.size() && params[i].columnCount == 1)
        ++i;
    counts.floats = static_cast<uint32_t>(i);
    while (i < params.size() && !params[i].IsMatrix())
        ++i;
    counts.vectors = static_cast<uint32_t>(i) - counts.floats;
    counts.matrices = static_cast<uint32_t>(params.size()) - counts.floats - counts.vectors;

    // Starts with the end word. One float, a vector of 3 elements and one matrix come to 4 + (4 +
    // 4) + (48 + 4) + (64 + 4) = 132 bytes.
    counts.bytes = 4;
    for (size_t p = 0; p < params.size(); ++p)
    {
        const uint32_t elementBytes = p < counts.floats ? 4 : p < counts.floats + counts.vectors ? 16 : 64;
        counts.bytes += elementBytes * static_cast<uint32_t>(params[p].ElementCount()) + 4;
    }
    return counts;
}

void AppendBytes(dynamic_array<uint8_t>& values, const void* data, size_t size)
{
    // An empty list may hand in a null data pointer, which memcpy must not get even for zero
    // bytes.
    if (size == 0)
        return;
    // Growing may move the storage, so the place is kept as an offset and turned into a pointer
    // after the resize.
    const size_t at = values.size();
    values.resize_uninitialized(at + size);
    std::memcpy(values.data() + at, data, size);
}

void AppendWord(dynamic_array<uint8_t>& values, uint32_t word)
{
    const size_t at = values.size();
    values.resize_uninitialized(at + sizeof(word));
    std::memcpy(values.data() + at, &word, sizeof(word));
}

// Overwrites a word that is already in the block; at + 4 must not pass its end.
void PatchWord(dynamic_array<uint8_t>& values, size_t at, uint32_t word)
{
    std::memcpy(values.data() + at, &word, sizeof(word));
}

// Copies instead of casting the pointer, so the address needs no alignment.
uint32_t ReadWord(const uint8_t* at)
{
    uint32_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
}

// The kind of a sorted section's parameter at position: floats, then vectors, then matrices.
int32_t SectionKind(size_t position, uint32_t floatCount, uint32_t vectorCount)
{
    return position < floatCount                 ? kShaderPropFloat
           : position < floatCount + vectorCount ? kShaderPropVector
                                                 : kShaderPropMatrix;
}

// One numeric section from a single sheet: each parameter the sheet holds in its kind's range,
// with as many elements as both have; then the end word.
void WriteSheetSection(const dynamic_array<GpuProgramParameters::ValueParameter>& params, uint32_t floatCount,
                       uint32_t vectorCount, const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& values)
{
    // After a hit the next search is given the following index as its hint; a parameter the sheet
    // lacks leaves the hint as it was.
    int32_t hint = -1;
    for (size_t position = 0; position < params.size(); ++position)
    {
        const GpuProgramParameters::ValueParameter& param = params[position];
        const int32_t kind = SectionKind(position, floatCount, vectorCount);
        const int32_t index = sheet.FindProperty(kind, param.name, hint);
        if (index < 0)
            continue;
        hint = index + 1;
        // With 2 elements in the sheet and 4 in the parameter, 2 are written and the header says
        // 2; no zeros are added here, unlike in the resolved sections.
        const int32_t count = std::min(sheet.GetArraySize(index), param.ElementCount());
        // The count sits in the upper 16 bits and the position in the lower 16: 2 elements at
        // position 3 give 0x00020003.
        AppendWord(values, (static_cast<uint32_t>(count) << 16) | static_cast<uint32_t>(position));
        AppendBytes(values, sheet.GetValueBytes(index), ShaderPropertySheet::ElementBytes(kind) * count);
    }
    // Skipped parameters make the number of entries vary, so a reader finds the end of the section
    // by this word.
    AppendWord(values, kValuesSectionEnd);
}
} // namespace

// Keeps the set sorted and free of duplicates. Ids with a built-in bit are left out, except -1,
// which has both bits set but is let through by the first test.
void InsertPropertyName(PropertyNameSet& names, int32_t nameId)
{
    if (nameId != -1 && (static_cast<uint32_t>(nameId) & kBuiltinNameBits) != 0)
        return;
    const auto at = std::lower_bound(names.begin(), names.end(), nameId);
    if (at == names.end() || *at != nameId)
        names.insert(at, nameId);
}

// Compares whole names, case included, and gives -1 for a name that is not in the table. The name
// must not be null.
int32_t FindBuiltinMatrixNumber(const char* name)
{
    for (const BuiltinMatrixName& entry : kBuiltinMatrixNames)
    {
        if (std::strcmp(entry.name, name) == 0)
            return entry.number;
    }
    return -1;
}

void GpuProgramParameters::AddValueParam(const ValueParameter& param, int32_t constantBufferIndex, int32_t structIndex)
{
    // A struct index of -1 means a plain parameter, and then a negative buffer index selects the
    // global list. A struct member has no global form: both indices must come from earlier
    // AddConstantBuffer and AddStructParam calls.
    if (structIndex == -1)
    {
        if (constantBufferIndex < 0)
            m_ValueParams.push_back(param);
        else
            m_ConstantBuffers[constantBufferIndex].valueParams.push_back(param);
        return;
    }
    // Struct members keep neither the array size nor the flags.
    StructParameter& owner = m_ConstantBuffers[constantBufferIndex].structParams[structIndex];
    owner.members.push_back(StructMember{param.name, param.index, param.type, param.rowCount, param.columnCount});
}

void GpuProgramParameters::AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                          int32_t dimension, int32_t constantBufferIndex, int32_t structIndex,
                                          PropertyNameSet* names)
{
    // A vector is stored as one row with dimension columns, so dimension 1 makes it a float when
    // the section is sorted.
    const ValueParameter param{FastPropertyName(name), index, arraySize, type, 1, static_cast<uint8_t>(dimension), 0};
    AddValueParam(param, constantBufferIndex, structIndex);
    if (names != nullptr)
        InsertPropertyName(*names, param.name.index);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                          int32_t rowCount, int32_t columnCount, int32_t constantBufferIndex,
                                          int32_t structIndex, PropertyNameSet* names)
{
    // The struct index travels in the low 32 bits and the flags above them. The cast to uint32_t
    // keeps -1 from extending its sign into the upper half, where it would set the other flags as
    // well.
    AddMatrixParamWithFlags(name, index, arraySize, type, rowCount, columnCount, constantBufferIndex,
                            static_cast<uint32_t>(structIndex) | kMatrixFlagBit, names);
}

void GpuProgramParameters::AddMatrixParamWithFlags(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                                   int32_t rowCount, int32_t columnCount, int32_t constantBufferIndex,
                                                   uint64_t flagsAndStruct, PropertyNameSet* names)
{
    // Takes the low half back as a signed number, so 0xFFFFFFFF is -1 again and means no struct.
    const int32_t structIndex = static_cast<int32_t>(static_cast<uint32_t>(flagsAndStruct));
    const bool vectorized = (flagsAndStruct & kVectorizedFlagBit) != 0;
    // A struct member is not matched against the built-in names, even when it is spelled like one.
    if (structIndex == -1)
    {
        const int32_t builtin = FindBuiltinMatrixNumber(name);
        if (builtin >= 0)
        {
            // Spellings that share a number also share this entry, so the one added last wins. The
            // buffer key is written just for matrices inside a constant buffer and otherwise keeps
            // its former value.
            BuiltinMatrixParameter& entry = m_BuiltinMatrices[builtin];
            entry.index = index;
            entry.rowCount = static_cast<int16_t>(rowCount);
            entry.columnCount = static_cast<int16_t>(columnCount);
            if (constantBufferIndex >= 0)
                entry.constantBufferKey = m_ConstantBuffers[constantBufferIndex].Key();
            entry.vectorized = vectorized;
            // The object matrices are the device's alone; the others are also ordinary parameters.
            if (builtin == kBuiltinMatrixObjectToWorld || builtin == kBuiltinMatrixWorldToObject)
                return;
        }
    }
    // Reached by ordinary matrices and by the built-in view and projection ones. The object
    // matrices have returned by now, so their names do not enter the name set either.
    uint8_t flags = 0;
    if ((flagsAndStruct & kMatrixFlagBit) != 0)
        flags |= kValueFlagMatrix;
    if (vectorized)
        flags |= kValueFlagVectorized;
    const ValueParameter param{FastPropertyName(name),
                               index,
                               arraySize,
                               type,
                               static_cast<uint8_t>(rowCount),
                               static_cast<uint8_t>(columnCount),
                               flags};
    AddValueParam(param, constantBufferIndex, structIndex);
    if (names != nullptr)
        InsertPropertyName(*names, param.name.index);
}

void GpuProgramParameters::AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, bool multisampled,
                                           int32_t dimension, PropertyNameSet* names)
{
    m_TextureParams.push_back(TextureParameter{FastPropertyName(name), index, samplerIndex, multisampled, dimension});
    if (names != nullptr)
        InsertPropertyName(*names, m_TextureParams.back().name.index);
}

void GpuProgramParameters::AddUAVParam(const char* name, int32_t index, int32_t unremappedIndex, PropertyNameSet* names)
{
    m_UAVParams.push_back(UAVParameter{FastPropertyName(name), index, unremappedIndex});
    if (names != nullptr)
        InsertPropertyName(*names, m_UAVParams.back().name.index);
}

void GpuProgramParameters::AddBufferParam(const char* name, int32_t index, PropertyNameSet* names, int32_t extra0,
                                          int32_t extra1)
{
    m_BufferParams.push_back(BufferParameter{FastPropertyName(name), index, extra0, extra1});
    if (names != nullptr)
        InsertPropertyName(*names, m_BufferParams.back().name.index);
}

// Returns the new buffer's index, which the other Add methods take as constantBufferIndex. Buffers
// are appended here, so earlier indices keep their meaning while the list grows.
int32_t GpuProgramParameters::AddConstantBuffer(const char* name, int32_t size, int32_t bindIndex, int32_t type)
{
    ConstantBuffer& buffer = m_ConstantBuffers.emplace_back();
    buffer.name = FastPropertyName(name);
    buffer.size = size;
    buffer.bindIndex = bindIndex;
    buffer.type = type;
    return static_cast<int32_t>(m_ConstantBuffers.size()) - 1;
}

// The result is an index within this one constant buffer, so it must be passed on together with
// the same constantBufferIndex.
int32_t GpuProgramParameters::AddStructParam(const char* name, int32_t index, int32_t structSize, int32_t arraySize,
                                             int32_t constantBufferIndex)
{
    std::vector<StructParameter>& structs = m_ConstantBuffers[constantBufferIndex].structParams;
    StructParameter& param = structs.emplace_back();
    param.name = FastPropertyName(name);
    param.index = index;
    param.structSize = structSize;
    param.arraySize = arraySize;
    return static_cast<int32_t>(structs.size()) - 1;
}

void GpuProgramParameters::AddSampler(uint32_t samplerState, uint32_t bindPoint)
{
    // Widened before the shift so that the state lands in the upper half: state 2 at bind point 3
    // becomes 0x0000000200000003.
    m_Samplers.push_back((static_cast<uint64_t>(samplerState) << 32) | bindPoint);
}

// Has to run after the last Add call and before values are written. It reorders the lists and sets
// the counts that split them by kind; a parameter added later would stand behind the matrices and
// be written as one of them.
void GpuProgramParameters::ComputeValuesSize()
{
    const SectionCounts global = SortAndSizeSection(m_ValueParams);
    m_FloatCount = global.floats;
    m_VectorCount = global.vectors;
    m_MatrixCount = global.matrices;
    uint32_t size = global.bytes;
    for (ConstantBuffer& buffer : m_ConstantBuffers)
    {
        const SectionCounts counts = SortAndSizeSection(buffer.valueParams);
        buffer.floatCount = counts.floats;
        buffer.vectorCount = counts.vectors;
        buffer.matrixCount = counts.matrices;
        // Buffers the device or the instancing code fills reserve only their end word.
        size += buffer.type != kConstantBufferOrdinary ? 4 : counts.bytes;
    }
    // Textures take a count word and 16 bytes each, samplers a count word and 8 bytes each,
    // buffers 20 bytes each and an end word. Two textures and one sampler without any other
    // parameter give 4 + 36 + 12 + 4 = 56 bytes. The writers below put down 8 bytes per buffer, so
    // this is room to reserve and not the exact length.
    size += 16 * static_cast<uint32_t>(m_TextureParams.size()) + 4;
    size += 8 * static_cast<uint32_t>(m_Samplers.size()) + 4;
    size += 20 * static_cast<uint32_t>(m_BufferParams.size()) + 4;
    m_ValuesSize = size;
}

// An array is known by its "[0]" ending or by an array size above 1. The optional output reports
// the ending alone: "weights" with size 4 returns true but sets it to false.
bool IsArrayParameterName(const char* name, size_t length, int32_t arraySize, bool* endsWithIndex0)
{
    // A length of at least 4 demands a character before the brackets: "a[0]" passes, a bare "[0]"
    // does not. Working from length means the name needs no terminator.
    const bool endsWith0 = length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithIndex0 != nullptr)
        *endsWithIndex0 = endsWith0;
    return endsWith0 || arraySize > 1;
}

namespace
{
// The decimal value of an element text as a C conversion reads it, kept inside 32 bits.
int32_t ElementValue(const EngineString& text)
{
    // Text without leading digits reads as 0, as does empty text, so the caller has to tell a real
    // 0 from junk. The clamping below matters where long is wider than 32 bits.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
} // namespace

// Splits "lights[2].color" into "lights", 2 and "color". False means the name has no struct form;
// true means it has, but possibly a bad one, so the caller must look at error as well. Success
// leaves error untouched, so it should be empty on entry.
bool ParseStructMemberName(const char* name, EngineString& structName, EngineString& memberName, int32_t& elementIndex,
                           EngineString& error)
{
    const char* close = std::strstr(name, "].");
    if (close == nullptr)
        return false;
    // A second "]." as in "a[1].b[2].c" would need two element indices, and there is room for one.
    if (std::strstr(close + 2, "].") != nullptr)
    {
        error = FormatString("struct parameter '%s' has nested arrays", name);
        return true;
    }
    // The element lies between the first "[" and the "]."; a name without "[" before it has none.
    const char* open = std::strchr(name, '[');
    const bool hasOpen = open != nullptr && open < close;
    const EngineString element =
        hasOpen ? EngineString(open + 1, static_cast<size_t>(close - open - 1)) : EngineString();
    elementIndex = ElementValue(element);
    // Zero is accepted by its text because the conversion also gives 0 for junk: "a[0].b" passes,
    // while "a[x].b" and "a[00].b" end in the error below.
    if (hasOpen && (element == "0" || elementIndex != 0))
    {
        structName.assign(name, static_cast<size_t>(open - name));
        memberName.assign(close + 2);
        return true;
    }
    error = FormatString("array index of struct parameter '%s' cannot be recognized", name);
    return true;
}

namespace
{
using DeferredPatch = GpuProgramParameters::DeferredPatch;
using DeferredPatches = GpuProgramParameters::DeferredPatches;

// Where a patch finds its value later: in the global sheet by byte offset, among the built-ins
// by number, or nowhere (a default).
int32_t PatchSourceIndex(const ShaderPropertySheet* globalSheet, int32_t source, int32_t index)
{
    // A global value is kept as a byte offset, not as the property index the look-up returned.
    if (source == kShaderValueFromGlobal)
        return static_cast<int32_t>(globalSheet->GetValueOffset(index));
    return source == kShaderValueBuiltin ? index : -1;
}

// counted is the number of elements for numeric kinds and 1 for a texture or a buffer, so counts
// can exceed the length of the list.
void AddPatch(DeferredPatches* patches, int32_t kind, const DeferredPatch& patch, uint64_t counted)
{
    patches->lists[kind].push_back(patch);
    patches->counts[kind] += counted;
}

// Saturates instead of wrapping: 70000 becomes 65535 and a negative count becomes 0.
uint16_t ClampTo16Bits(int32_t value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// Writes count slots of slot bytes: the found elements first, each cut or zero-padded to the
// slot, then zeros.
void WriteElements(uint8_t* out, uint32_t slot, int32_t count, const ShaderValueLookupResult& found)
{
    // A negative count on either side ends as 0 copied elements, and in is then not read.
    const int32_t copied = std::max(std::min(found.count, count), 0);
    const auto* in = static_cast<const uint8_t*>(found.value);
    // With equal element sizes both sides have the same stride, so one copy covers all elements.
    if (copied > 0 && found.elementBytes == slot)
        std::memcpy(out, in, static_cast<size_t>(slot) * copied);
    else
    {
        const uint32_t elementBytes = std::min(found.elementBytes, slot);
        for (int32_t e = 0; e < copied; ++e)
        {
            // Output advances by the slot and input by the source's own element size. A 16-byte
            // element in a 64-byte slot is followed by 48 zero bytes; one larger than the slot
            // loses its tail.
            uint8_t* element = out + static_cast<size_t>(e) * slot;
            std::memcpy(element, in + static_cast<size_t>(e) * found.elementBytes, elementBytes);
            std::memset(element + elementBytes, 0, slot - elementBytes);
        }
    }
    // The block was grown without initialisation, so slots the source cannot fill must be cleared
    // here: 2 of 4 vectors found means 32 bytes copied and 32 zeroed.
    if (copied < count)
        std::memset(out + static_cast<size_t>(slot) * copied, 0, static_cast<size_t>(slot) * (count - copied));
}

// One parameter's elements resolved through the general look-up (from either sheet, a built-in or
// a default), with its patch when the value is not the material's own.
void WriteLookedUpElements(uint8_t* elements, int32_t kind, int32_t count, FastPropertyName name,
                           const ShaderPropertySheet* localSheet, const ShaderPropertySheet* globalSheet,
                           uint64_t elementsOffset, DeferredPatches* patches, bool& readBeyondSheets)
{
    const uint32_t slot = ShaderPropertySheet::ElementBytes(kind);
    const ShaderValueLookupResult found = kind == kShaderPropFloat ? GetFloatValue(localSheet, globalSheet, name.index)
                                          : kind == kShaderPropVector
                                              ? GetVectorValue(localSheet, globalSheet, name.index)
                                              : GetMatrixValue(localSheet, globalSheet, name.index);
    WriteElements(elements, slot, count, found);
    // Here a built-in value sets the flag and a default does not; for textures in
    // PrepareResolvedValues both do.
    if (found.source == kShaderValueBuiltin)
        readBeyondSheets = true;
    // A default is recorded too, with -1 as its source index. The patch keeps the count found
    // beside the count reserved, since the two can differ.
    if (patches != nullptr && found.source != kShaderValueFromMaterial)
        AddPatch(patches, kind,
                 DeferredPatch{elementsOffset, name.index, PatchSourceIndex(globalSheet, found.source, found.index), 0,
                               0, ClampTo16Bits(found.count), ClampTo16Bits(count)},
                 static_cast<uint64_t>(count));
}

// What the writes of one section's parameters share.
struct ResolvedSectionWriter
{
    const GpuProgramParameters::ValueParameter* params;
    const ShaderPropertySheet* localSheet;
    const ShaderPropertySheet* globalSheet;
    // Held by reference, as is the flag below, so the writer must not outlive the call that built
    // it.
    dynamic_array<uint8_t>& values;
    uint64_t baseOffset;
    DeferredPatches* patches;
    bool& readBeyondSheets;
};

// The section's parameters of one kind, [begin, end); returns the hint for the next kind. The
// kind is a constant here, so the element size is too. The stores go through bytes, which may
// alias anything the compiler cannot see is local: what the loop reads is held in locals.
template <int32_t Kind>
int32_t WriteResolvedRange(const ResolvedSectionWriter& writer, size_t begin, size_t end, int32_t hint)
{
    constexpr uint32_t kSlot = ShaderPropertySheet::ElementBytes(Kind);
    const GpuProgramParameters::ValueParameter* const params = writer.params;
    dynamic_array<uint8_t>& values = writer.values;
    const ShaderPropertySheet::ReadView own(writer.localSheet);
    for (size_t position = begin; position < end; ++position)
    {
        const GpuProgramParameters::ValueParameter& param = params[position];
        const int32_t count = param.ElementCount();
        // Remembered as an offset because the patch needs the position in the block, which stays
        // true when later growth moves the storage.
        const size_t at = values.size();
        // Header and elements are reserved in one step, so out and elements stay valid until the
        // next parameter.
        values.resize_uninitialized(at + sizeof(uint32_t) + static_cast<size_t>(kSlot) * count);
        uint8_t* const out = values.data() + at;
        const uint32_t header = (static_cast<uint32_t>(count) << 16) | static_cast<uint32_t>(position);
        std::memcpy(out, &header, sizeof(header));
        uint8_t* const elements = out + sizeof(header);
        // Most values come from the material's own sheet, which needs no patch: found there
        // directly, the general look-up runs only for the rest.
        const int32_t local =
            param.name.IsValid() && !param.name.IsBuiltin() ? own.FindProperty(Kind, param.name, hint) : -1;
        if (local < 0)
        {
            // The patch points behind the header: base offset 100 and at 20 give 124. The hint is
            // left alone, as nothing was found in the material's sheet.
            WriteLookedUpElements(elements, Kind, count, param.name, writer.localSheet, writer.globalSheet,
                                  writer.baseOffset + at + sizeof(header), writer.patches, writer.readBeyondSheets);
            continue;
        }
        hint = local + 1;
        const int32_t held = own.GetArraySize(local);
        // The common single value skips the general copy. An array, or a property holding no
        // elements, goes through WriteElements, which fills the rest with zeros.
        if (count == 1 && held >= 1)
            std::memcpy(elements, own.GetValueBytes(local), kSlot);
        else
            WriteElements(
                elements, kSlot, count,
                ShaderValueLookupResult{own.GetValueBytes(local), local, held, kShaderValueFromMaterial, kSlot});
    }
    return hint;
}

// One numeric section with every parameter resolved: the elements the source holds, each cut or
// zero-padded to the section's slot, then zeros up to the parameter's element count.
void WriteResolvedSection(const dynamic_array<GpuProgramParameters::ValueParameter>& params, uint32_t floatCount,
                          uint32_t vectorCount, const ShaderPropertySheet* localSheet,
                          const ShaderPropertySheet* globalSheet, dynamic_array<uint8_t>& values, uint64_t baseOffset,
                          DeferredPatches* patches, bool& readBeyondSheets)
{
    const size_t paramCount = params.size();
    // Both bounds are capped at the list's length, so the three ranges stay inside it and leave no
    // parameter out. The sum is made in size_t and cannot wrap at 32 bits.
    const size_t vectorsBegin = std::min<size_t>(floatCount, paramCount);
    const size_t matricesBegin = std::min<size_t>(size_t(floatCount) + vectorCount, paramCount);
    const ResolvedSectionWriter writer{params.data(), localSheet, globalSheet,     values,
                                       baseOffset,    patches,    readBeyondSheets};
    // The order floats, vectors, matrices must match the sorted list, because each range writes
    // its list position into the headers. The hint runs on from one kind to the next.
    int32_t hint = WriteResolvedRange<kShaderPropFloat>(writer, 0, vectorsBegin, -1);
    hint = WriteResolvedRange<kShaderPropVector>(writer, vectorsBegin, matricesBegin, hint);
    WriteResolvedRange<kShaderPropMatrix>(writer, matricesBegin, paramCount, hint);
    AppendWord(values, kValuesSectionEnd);
}
} // namespace

// Writes a block in which each parameter has a value, taken from the local sheet, the global
// sheet, a built-in or a default. Needs the counts from ComputeValuesSize. Patch offsets are
// baseOffset plus the position in values, including bytes that were there before the call.
// usedDefaultTexture is set to true but not cleared, so the caller must initialise it;
// readBeyondSheets is overwritten on each call.
void GpuProgramParameters::PrepareResolvedValues(const ShaderPropertySheet* localSheet,
                                                 const ShaderPropertySheet* globalSheet, dynamic_array<uint8_t>& values,
                                                 uint64_t baseOffset, DeferredPatches* patches,
                                                 bool* usedDefaultTexture, bool* readBeyondSheets) const
{
    bool beyond = false;
    values.reserve(values.size() + m_ValuesSize);
    WriteResolvedSection(m_ValueParams, m_FloatCount, m_VectorCount, localSheet, globalSheet, values, baseOffset,
                         patches, beyond);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        // The lone end word keeps one section per constant buffer, so a reader that counts
        // sections stays in step.
        if (buffer.type != kConstantBufferOrdinary)
            AppendWord(values, kValuesSectionEnd);
        else
            WriteResolvedSection(buffer.valueParams, buffer.floatCount, buffer.vectorCount, localSheet, globalSheet,
                                 values, baseOffset, patches, beyond);
    }

    // No texture is skipped in this loop, so the count can be written before the bindings.
    AppendWord(values, static_cast<uint32_t>(m_TextureParams.size()));
    for (const TextureParameter& param : m_TextureParams)
    {
        const ShaderTextureValue texture =
            GetTextureValue(localSheet, globalSheet, param.name.index, param.dimension, false);
        GfxTextureBinding binding;
        ResolveTextureBinding(texture, param.index, param.samplerIndex, param.multisampled, binding);
        if (texture.source != kShaderValueFromMaterial && texture.source != kShaderValueFromGlobal)
            beyond = true;
        // A multisampling mismatch is reported even when the texture came from one of the two
        // sheets.
        if (texture.multisampled != param.multisampled)
            beyond = true;
        const size_t at = values.size();
        AppendBytes(values, &binding, sizeof(binding));
        // A default texture raises the caller's flag and gets no patch, unlike a default number,
        // which is recorded.
        if (texture.source == kShaderValueDefault)
        {
            if (usedDefaultTexture != nullptr)
                *usedDefaultTexture = true;
        }
        else if (patches != nullptr && texture.source != kShaderValueFromMaterial)
        {
            const bool builtin = texture.source == kShaderValueBuiltin;
            // The top bits mark the id as a built-in's number and keep it apart from property ids:
            // built-in 5 is stored as 0xC0000005.
            const int32_t name = builtin ? static_cast<int32_t>(static_cast<uint32_t>(texture.index) | kBuiltinNameBits)
                                         : param.name.index;
            // The offset is that of the whole binding, and the patch carries the texture and
            // sampler indices along with it.
            AddPatch(patches, kPatchTexture,
                     DeferredPatch{baseOffset + at, name, PatchSourceIndex(globalSheet, texture.source, texture.index),
                                   param.index, static_cast<int16_t>(param.samplerIndex), 1, 1},
                     1);
        }
    }

    for (size_t position = 0; position < m_BufferParams.size(); ++position)
    {
        const BufferParameter& param = m_BufferParams[position];
        const ShaderValueLookupResult found = GetBufferValue(localSheet, globalSheet, param.name.index);
        AppendWord(values, static_cast<uint32_t>(position));
        // Taken after the position word, so the patch points at the value and not at the position.
        const size_t at = values.size();
        AppendWord(values, ReadWord(static_cast<const uint8_t*>(found.value)));
        if (patches != nullptr && found.source != kShaderValueFromMaterial)
            AddPatch(patches, kPatchBuffer,
                     DeferredPatch{baseOffset + at, param.name.index,
                                   PatchSourceIndex(globalSheet, found.source, found.index), 0, 0, 1, 1},
                     1);
    }
    // Ends the buffer entries; no position in the list comes near this number.
    AppendWord(values, 0xFFFFFFFFu);
    AppendWord(values, static_cast<uint32_t>(m_Samplers.size()));
    AppendBytes(values, m_Samplers.data(), m_Samplers.size() * sizeof(uint64_t));
    if (readBeyondSheets != nullptr)
        *readBeyondSheets = beyond;
}

// Writes what one sheet holds and leaves the rest out, without defaults, built-ins or patches. The
// numeric sections still depend on the sorting and counts of ComputeValuesSize.
void GpuProgramParameters::PrepareValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& values) const
{
    values.reserve(values.size() + m_ValuesSize);
    WriteSheetSection(m_ValueParams, m_FloatCount, m_VectorCount, sheet, values);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
    {
        // Differs from PrepareResolvedValues, which writes values for ordinary buffers alone: here
        // each type but the built-in one is filled from the sheet. Such a block can outgrow
        // m_ValuesSize, and the appends then enlarge the storage.
        if (buffer.type == kConstantBufferBuiltin)
            AppendWord(values, kValuesSectionEnd);
        else
            WriteSheetSection(buffer.valueParams, buffer.floatCount, buffer.vectorCount, sheet, values);
    }

    // The count is unknown until the loop has run, so a zero holds its place: of 3 parameters with
    // one missing from the sheet, the word is patched to 2. An offset is kept because the appends
    // may move the storage.
    const size_t textureCountAt = values.size();
    AppendWord(values, 0);
    uint32_t textureCount = 0;
    for (const TextureParameter& param : m_TextureParams)
    {
        const int32_t index = sheet.FindProperty(kShaderPropTexture, param.name);
        if (index < 0)
            continue;
        // Copied out of the sheet's bytes, so their alignment does not matter.
        TexEnv texture;
        std::memcpy(&texture, sheet.GetValueBytes(index), sizeof(texture));
        // A parameter of dimension 1 takes a texture of any dimension; otherwise the two must
        // agree. A texture id of 0 counts as no texture.
        if (texture.textureID == 0 || (param.dimension != 1 && texture.dimension != param.dimension))
            continue;
        const GfxTextureBinding binding{param.index, param.samplerIndex, param.multisampled ? 1 : 0,
                                        TextureID(texture.textureID)};
        AppendBytes(values, &binding, sizeof(binding));
        ++textureCount;
    }
    PatchWord(values, textureCountAt, textureCount);

    for (size_t position = 0; position < m_BufferParams.size(); ++position)
    {
        const int32_t index = sheet.FindProperty(kShaderPropBuffer, m_BufferParams[position].name);
        if (index < 0)
            continue;
        // The position tells which parameter the value belongs to, since absent ones leave no
        // entry.
        AppendWord(values, static_cast<uint32_t>(position));
        AppendWord(values, ReadWord(sheet.GetValueBytes(index)));
    }
    AppendWord(values, 0xFFFFFFFFu);
    // A sampler count of zero: this path writes no samplers, but the word keeps the layout that
    // ApplySamplerSection reads.
    AppendWord(values, 0);
}

namespace
{
// A count word and the records behind it; the block is only 4-byte aligned, so the records are
// copied out before anyone reads them. Returns the position behind the section.
template <typename Record> const uint8_t* CopySectionRecords(const uint8_t* section, dynamic_array<Record>& records)
{
    // The count is taken from the block as it stands, so section must point at the start of a
    // section whose records have this type's size. Two 16-byte records put the returned pointer 4
    // + 32 = 36 bytes further on; an empty section moves it by the 4 bytes of the count.
    const uint32_t count = ReadWord(section);
    section += sizeof(uint32_t);
    records.resize_uninitialized(count);
    if (count != 0)
        std::memcpy(records.data(), section, count * sizeof(Record));
    return section + count * sizeof(Record);
}
} // namespace

// Returns the start of the buffer entries that follow the textures. An empty section makes no
// device call, so what the stage had bound is not touched from here.
const uint8_t* ApplyTextureSection(const uint8_t* section, GfxDevice& device, int32_t stage)
{
    // The copy is temporary and is released on return.
    dynamic_array<GfxTextureBinding> bindings(kMemTempAlloc);
    const uint8_t* behind = CopySectionRecords(section, bindings);
    if (!bindings.empty())
        device.SetTextures(stage, static_cast<int32_t>(bindings.size()), bindings.data());
    return behind;
}

// Reads the last section of a block. It starts behind the 0xFFFFFFFF word that ends the buffer
// entries, so the pointer from ApplyTextureSection has to be moved past those entries first.
const uint8_t* ApplySamplerSection(const uint8_t* section, GfxDevice& device, int32_t stage)
{
    dynamic_array<uint64_t> handles(kMemTempAlloc);
    const uint8_t* behind = CopySectionRecords(section, handles);
    if (!handles.empty())
        device.SetStageResourceHandles(stage, static_cast<int32_t>(handles.size()), handles.data());
    return behind;
}
