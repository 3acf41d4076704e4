/*
 * Stores shader property values by name in one byte buffer. Name ids and descriptors lie in
 * parallel arrays grouped by kind, m_TypeBounds marks where each kind starts, and a descriptor
 * holds the value's offset, array size and marks. Setters find or add the property, then copy
 * bytes to its offset. Adding shifts the indices of later kinds but leaves offsets alone, so
 * textures are addressed by offset and refer to their companion vectors by position within the
 * vector kind. DynamicPropertySheet puts off the array inserts until CommitPending. The global
 * pass context at the end holds one such sheet.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Formats/TextureBindingSource.h"
#include "Runtime/Graphics/TextureDecodeValues/TextureDecodeValues.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Indexed by the dimension number, so the order matters: kAnyDimension is "any" and kDimension2D
// is "2D".
constexpr const char* kDimensionNames[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
constexpr int32_t kAnyDimension = 1;
constexpr int32_t kDimension2D = 2;
constexpr float kSnapEpsilon = 1e-6f;
// One bound more than there are kinds: kind k takes the entries from m_TypeBounds[k] up to but not
// including m_TypeBounds[k + 1].
constexpr uint32_t kFlattenedHeaderBytes = (kShaderPropKindCount + 1) * sizeof(int32_t);
constexpr uint32_t kFlattenedHashBytes = 2 * sizeof(uint32_t);
const Vector4f kDefaultScaleOffset(1, 1, 0, 0);
const Vector4f kDefaultTexelSize(1, 1, 1, 1);

const char* DimensionName(int32_t dimension)
{
    return dimension >= 0 && dimension < int32_t(std::size(kDimensionNames)) ? kDimensionNames[dimension] : "NONE";
}

bool IsLinearColorSpace() { return GetActiveColorSpace() == kLinearColorSpace; }

Vector4f GammaHDRDecode() { return GetTextureDecodeValues(0, false); }

// Removes rounding noise, pair by pair: a scale of (1.0000005, 1) becomes exactly (1, 1), while
// (1.0000005, 2) stays as it is because both parts must be close. Scale and offset are judged
// separately.
Vector4f SnapScaleOffset(float scaleX, float scaleY, float offsetX, float offsetY)
{
    if (std::fabs(scaleX - 1.0f) <= kSnapEpsilon && std::fabs(scaleY - 1.0f) <= kSnapEpsilon)
        scaleX = scaleY = 1.0f;
    if (std::fabs(offsetX) <= kSnapEpsilon && std::fabs(offsetY) <= kSnapEpsilon)
        offsetX = offsetY = 0.0f;
    return Vector4f(scaleX, scaleY, offsetX, offsetY);
}

// Sheets are made on any thread; ids start at 1 (0 stands for no sheet).
uint64_t NextSheetId()
{
    // Relaxed order is enough, since only the uniqueness of the number matters and the atomic add
    // gives that.
    static std::atomic<uint64_t> s_LastId{0};
    return s_LastId.fetch_add(1, std::memory_order_relaxed) + 1;
}

void ReportOffsetReach(FastPropertyName name)
{
    ErrorString(FormatString("Property (%s) cannot be added: the property sheet holds more than %u bytes of values.",
                             name.GetName(), ShaderPropertySheet::kOffsetMask + 1)
                    .c_str());
}
} // namespace

// A mismatch is reported but does not stop the assignment. With declared dimension 2 and a new
// dimension 4 the error speaks of a cubemap texture and a 2D property, and the texture is stored
// all the same. Clearing with id 0 and dimension 0 never reports, and a property declared as "any"
// takes every dimension.
void TexEnv::SetTextureInfo(int32_t newTextureID, int32_t newDimension, int32_t word, int32_t newMultisampled,
                            FastPropertyName name)
{
    textureID = newTextureID;
    dimension = newDimension;
    if ((newTextureID != 0 || newDimension != 0) && declaredDimension != kAnyDimension &&
        declaredDimension != newDimension)
    {
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 DimensionName(newDimension), DimensionName(declaredDimension), name.GetName())
                        .c_str());
    }
    textureWord = word;
    // Only the value 1 counts as multisampled; any other is stored as 0.
    multisampled = newMultisampled == 1 ? 1 : 0;
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label)
    : m_NameIds(label), m_Descriptors(label), m_ValueBytes(label), m_Index(label), m_SheetId(NextSheetId())
{
}

// The copy gets its own id and allocates under the given label. Reserving first gives each array
// its final size in one allocation before the assignment fills it.
ShaderPropertySheet::ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& source)
    : m_NameIds(label), m_Descriptors(label), m_ValueBytes(label), m_Index(label), m_SheetId(NextSheetId())
{
    m_NameIds.reserve(source.m_NameIds.size());
    m_Descriptors.reserve(source.m_Descriptors.size());
    m_ValueBytes.reserve(source.m_ValueBytes.size());
    *this = source;
}

// Copies the contents but not the identity: m_SheetId and the reference count stay those of this
// sheet.
ShaderPropertySheet& ShaderPropertySheet::operator=(const ShaderPropertySheet& source)
{
    if (this == &source)
        return *this;
    NoteChange();
    std::memcpy(m_TypeBounds, source.m_TypeBounds, sizeof(m_TypeBounds));
    // Capacity grows to exactly the needed size when short.
    m_NameIds.reserve(source.m_NameIds.size());
    m_Descriptors.reserve(source.m_Descriptors.size());
    m_ValueBytes.reserve(source.m_ValueBytes.size());
    m_NameIds.assign(source.m_NameIds.begin(), source.m_NameIds.end());
    m_Descriptors.assign(source.m_Descriptors.begin(), source.m_Descriptors.end());
    m_ValueBytes.assign(source.m_ValueBytes.begin(), source.m_ValueBytes.end());
    // The index can be copied as it is, because its cells hold a kind and a position inside that
    // kind, and both are the same in the copy.
    m_Index.assign(source.m_Index.begin(), source.m_Index.end());
    m_ContentHash = source.m_ContentHash;
    m_LayoutHash = source.m_LayoutHash;
    return *this;
}

// The call that sees a previous count of 1 drops the last reference and deletes the sheet. Acquire
// and release order makes the other owners' earlier writes visible before that. The caller must
// not touch the sheet afterwards.
void ShaderPropertySheet::Release() const
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // The label is read from the sheet itself, so it has to be fetched before the delete.
        const MemLabelId label = GetMemoryLabel();
        ShaderPropertySheet* self = const_cast<ShaderPropertySheet*>(this);
        VORUN_DELETE(self, label);
    }
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    NoteChange();
    std::memset(m_TypeBounds, 0, sizeof(m_TypeBounds));
    m_ContentHash = 0;
    m_LayoutHash = 0;
    if (keepMemory)
    {
        m_NameIds.clear();
        m_Descriptors.clear();
        m_ValueBytes.clear();
        m_Index.clear();
        return;
    }
    m_NameIds.clear_dealloc();
    m_Descriptors.clear_dealloc();
    m_ValueBytes.clear_dealloc();
    m_Index.clear_dealloc();
}

void ShaderPropertySheet::ReserveProperties(size_t count)
{
    m_NameIds.reserve(count);
    m_Descriptors.reserve(count);
}

void ShaderPropertySheet::ReserveValueBytes(size_t count) { m_ValueBytes.reserve(count); }

// Searches every kind, unlike FindProperty, which is given one; the same name may exist once as a
// float and once as a vector.
bool ShaderPropertySheet::HasProperty(FastPropertyName name) const
{
    for (int32_t i = 0; i < GetPropertyCount(); ++i)
    {
        if (m_NameIds[i] == name.index)
            return true;
    }
    return false;
}

// Returns an offset rather than an index because it stays valid when more properties are added:
// values are appended at the end, while indices shift.
int32_t ShaderPropertySheet::GetTextureValueOffset(FastPropertyName name) const
{
    const int32_t index = FindProperty(kShaderPropTexture, name);
    return index < 0 ? -1 : int32_t(GetValueOffset(index));
}

// Stores the position within the kind, not the absolute index. New properties go to the end of
// their kind, so cells written earlier stay right even when m_TypeBounds moves. The loop needs a
// power-of-two table for the mask and at least one free cell to end.
void ShaderPropertySheet::InsertIntoIndex(int32_t kind, int32_t position)
{
    const int32_t nameId = m_NameIds[m_TypeBounds[kind] + position];
    const uint32_t mask = static_cast<uint32_t>(m_Index.size() - 1);
    for (uint32_t cell = IndexCellOf(kind, nameId) & mask;; cell = (cell + 1) & mask)
    {
        const uint32_t entry = m_Index[cell];
        if (entry == kFreeIndexCell)
        {
            m_Index[cell] = (static_cast<uint32_t>(kind) << kIndexKindShift) | static_cast<uint32_t>(position);
            return;
        }
        // The name is already indexed for this kind, so the earlier entry wins and a later
        // duplicate gets no cell.
        if ((entry >> kIndexKindShift) == static_cast<uint32_t>(kind) &&
            m_NameIds[m_TypeBounds[kind] + static_cast<int32_t>(entry & kIndexPositionMask)] == nameId)
            return;
    }
}

// Small sheets have no index at all. For larger ones the cell count doubles from 16 until it is at
// least twice the property count: 40 properties go through 16, 32 and 64 to 128 cells.
void ShaderPropertySheet::RebuildIndex()
{
    const int32_t count = GetPropertyCount();
    if (count <= kIndexedPropertyCount)
    {
        m_Index.clear_dealloc();
        return;
    }
    // At most half the cells are taken, so probes stay short and always meet a free cell.
    size_t cells = 16;
    while (cells < 2 * static_cast<size_t>(count))
        cells *= 2;
    m_Index.resize_uninitialized(cells);
    std::fill(m_Index.begin(), m_Index.end(), kFreeIndexCell);
    for (int32_t kind = 0; kind < kShaderPropKindCount; ++kind)
    {
        for (int32_t position = 0; position < m_TypeBounds[kind + 1] - m_TypeBounds[kind]; ++position)
            InsertIntoIndex(kind, position);
    }
}

// An absent index has size 0, so the first property beyond the limit always takes the rebuild.
// After that cells are added one by one until the table would be more than half full. The names
// and bounds must already include the new property.
void ShaderPropertySheet::IndexProperty(int32_t kind, int32_t index)
{
    if (2 * static_cast<size_t>(GetPropertyCount()) > m_Index.size())
        RebuildIndex();
    else
        InsertIntoIndex(kind, index - m_TypeBounds[kind]);
}

// Adds without searching, so callers look the name up first unless it is known to be new. The
// entry goes to the end of its kind: with bounds 0, 2, 3 a new entry of kind 0 lands at 2, the
// bounds become 0, 3, 4, and the entry that was at 2 moves to 3. Indices of later kinds held by
// callers are stale after this. The value bytes are left uninitialized, and the caller has to
// write them.
int32_t ShaderPropertySheet::AddNewProperty(FastPropertyName name, int32_t kind, int32_t arraySize)
{
    const size_t offset = m_ValueBytes.size();
    // The descriptor holds 20 bits of offset: a property starting past them would be read from
    // the wrong place.
    if (offset > kOffsetMask)
    {
        ReportOffsetReach(name);
        return -1;
    }
    NoteChange();
    const int32_t position = m_TypeBounds[kind + 1];
    for (int32_t k = kind + 1; k <= kShaderPropKindCount; ++k)
        ++m_TypeBounds[k];
    m_NameIds.insert(m_NameIds.begin() + position, name.index);
    m_Descriptors.insert(m_Descriptors.begin() + position, uint32_t(offset) | (uint32_t(arraySize) << kArraySizeShift));
    m_ValueBytes.resize_uninitialized(offset + size_t(arraySize) * ElementBytes(kind), true);
    if (GetPropertyCount() > kIndexedPropertyCount)
        IndexProperty(kind, position);
    return position;
}

int32_t ShaderPropertySheet::GetOrAddProperty(FastPropertyName name, int32_t kind, int32_t arraySize, uint32_t flags)
{
    // kShaderPropertyNew is the caller's promise that the name is not in the sheet yet; with it
    // the search is skipped and a repeated name would be added twice.
    if ((flags & kShaderPropertyNew) == 0)
    {
        const int32_t index = FindProperty(kind, name);
        if (index >= 0)
            return index;
    }
    return AddNewProperty(name, kind, arraySize);
}

// The colour mark sticks: once a property has been set as a colour, later sets without the flag
// are converted too. The components change in place, so callers pass a local copy and store it
// afterwards.
void ShaderPropertySheet::ApplyColorRule(int32_t index, uint32_t flags, float* components, int32_t count)
{
    if ((flags & kShaderPropertyColor) != 0)
        MarkDescriptor(index, kColorBit);
    if ((m_Descriptors[index] & kColorBit) == 0 || !IsLinearColorSpace())
        return;
    for (int32_t i = 0; i < count; ++i)
        components[i] = GammaToLinearSpace(components[i]);
}

int32_t ShaderPropertySheet::SetFloat(FastPropertyName name, float value, uint32_t flags)
{
    const int32_t index = GetOrAddProperty(name, kShaderPropFloat, 1, flags);
    if (index < 0)
        return -1;
    ApplyColorRule(index, flags, &value, 1);
    std::memcpy(MutableValueBytes(GetValueOffset(index)), &value, sizeof(value));
    return index;
}

int32_t ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags)
{
    const int32_t index = GetOrAddProperty(name, kShaderPropVector, 1, flags);
    if (index < 0)
        return -1;
    float components[4] = {value.x, value.y, value.z, value.w};
    // Three components only: the fourth, alpha, is not a gamma value and is stored unchanged.
    ApplyColorRule(index, flags, components, 3);
    std::memcpy(MutableValueBytes(GetValueOffset(index)), components, sizeof(components));
    return index;
}

// Changes one component and keeps the others. An existing vector is read as stored, so if it is a
// colour in linear space its components are already converted and must not be converted again;
// only the new value is. Component 3 is never converted.
int32_t ShaderPropertySheet::SetVectorComponent(FastPropertyName name, int32_t component, const Vector4f& defaultValue,
                                                float value, uint32_t flags)
{
    const bool colorComponent = component != 3;
    float components[4] = {defaultValue.x, defaultValue.y, defaultValue.z, defaultValue.w};
    const int32_t existing = FindProperty(kShaderPropVector, name);
    if (existing >= 0)
        std::memcpy(components, GetValueBytes(existing), sizeof(components));
    else if (colorComponent && (flags & kShaderPropertyColor) != 0 && IsLinearColorSpace())
    {
        for (int32_t i = 0; i < 3; ++i)
            components[i] = GammaToLinearSpace(components[i]);
    }
    const int32_t index = existing >= 0 ? existing : GetOrAddProperty(name, kShaderPropVector, 1, flags);
    if (index < 0)
        return -1;
    if ((flags & kShaderPropertyColor) != 0)
        MarkDescriptor(index, kColorBit);
    if (colorComponent && (m_Descriptors[index] & kColorBit) != 0 && IsLinearColorSpace())
        value = GammaToLinearSpace(value);
    components[component & 3] = value;
    std::memcpy(MutableValueBytes(GetValueOffset(index)), components, sizeof(components));
    return index;
}

int32_t ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value, uint32_t flags)
{
    const int32_t index = GetOrAddProperty(name, kShaderPropMatrix, 1, flags);
    if (index >= 0)
        std::memcpy(MutableValueBytes(GetValueOffset(index)), &value, ElementBytes(kShaderPropMatrix));
    return index;
}

int32_t ShaderPropertySheet::SetBuffer(FastPropertyName name, int32_t bufferHandle, uint32_t flags)
{
    const int32_t index = GetOrAddProperty(name, kShaderPropBuffer, 1, flags);
    if (index >= 0)
        std::memcpy(MutableValueBytes(GetValueOffset(index)), &bufferHandle, sizeof(bufferHandle));
    return index;
}

// The first set fixes the array size. After a set of 4 elements, a set of 6 writes 4 and warns,
// and a set of 2 writes the first two and leaves the others as they were. Null data writes zeros,
// and a count of 0 or less adds nothing and returns -1.
int32_t ShaderPropertySheet::SetArray(FastPropertyName name, int32_t kind, const void* data, int32_t count)
{
    if (count <= 0)
        return -1;
    if (count > kMaxArraySize)
    {
        WarningString(FormatString("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).",
                                   name.GetName(), count, kMaxArraySize)
                          .c_str());
        // Capped before the property is added, because the count is packed into the descriptor's
        // bits above the offset.
        count = kMaxArraySize;
    }
    const int32_t index = GetOrAddProperty(name, kind, count, 0);
    if (index < 0)
        return -1;
    const int32_t existing = GetArraySize(index);
    if (existing < count)
    {
        WarningString(FormatString("Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.",
                                   name.GetName(), count, existing)
                          .c_str());
        count = existing;
    }
    uint8_t* destination = MutableValueBytes(GetValueOffset(index));
    const size_t bytes = size_t(count) * ElementBytes(kind);
    if (data != nullptr)
        std::memcpy(destination, data, bytes);
    else
        std::memset(destination, 0, bytes);
    return index;
}

int32_t ShaderPropertySheet::CopyVectorFrom(const ShaderPropertySheet& source, int32_t sourceIndex)
{
    Vector4f value;
    std::memcpy(&value, source.GetValueBytes(sourceIndex), sizeof(value));
    FastPropertyName name;
    name.index = source.GetNameId(sourceIndex);
    // The stored bytes are copied as they are; the marks travel with them.
    const int32_t index = GetOrAddProperty(name, kShaderPropVector, 1, 0);
    if (index < 0)
        return -1;
    std::memcpy(MutableValueBytes(GetValueOffset(index)), &value, sizeof(value));
    MarkDescriptor(index, source.GetDescriptor(sourceIndex) & (kColorBit | kCompanionBit));
    return index;
}

// Undoes the conversion made by SetFloat, so the caller gets back the gamma value it set, apart
// from rounding.
float ShaderPropertySheet::GetFloat(int32_t index) const
{
    float value = 0;
    std::memcpy(&value, GetValueBytes(index), sizeof(value));
    if ((m_Descriptors[index] & kColorBit) != 0 && IsLinearColorSpace())
        value = LinearToGammaSpace(value);
    return value;
}

void ShaderPropertySheet::ConvertColorToGamma(Vector4f& value)
{
    if (!IsLinearColorSpace())
        return;
    value.x = LinearToGammaSpace(value.x);
    value.y = LinearToGammaSpace(value.y);
    value.z = LinearToGammaSpace(value.z);
}

// The reference points into the value bytes, so adding any property can leave it dangling. Keep
// the offset and ask again.
const TexEnv& ShaderPropertySheet::GetTexEnv(int32_t offset) const
{
    return *reinterpret_cast<const TexEnv*>(m_ValueBytes.data() + offset);
}

// Call only after a search has failed, since it adds without looking. It returns the value offset,
// because adding the companion vectors can move the texture's index.
int32_t ShaderPropertySheet::AddTextureProperty(const TexturePropertyName& name,
                                                const TexturePropertyDeclaration* declaration)
{
    const int32_t index = AddNewProperty(name.name, kShaderPropTexture, 1);
    if (index < 0)
        return -1;
    const int32_t offset = int32_t(GetValueOffset(index));
    // Position -1 means that no companion vector is linked yet, so the WriteCompanion calls below
    // find or add one by name.
    TexEnv value{0, 0, kAnyDimension, 0, 0, -1, -1, -1, -1};
    if (declaration != nullptr)
    {
        value.declaredDimension = declaration->declaredDimension;
        value.defaultTextureName = declaration->defaultTextureName.index;
    }
    std::memcpy(MutableValueBytes(uint32_t(offset)), &value, sizeof(value));
    WriteCompanion(offset, name.name, name.scaleOffsetName, &TexEnv::scaleOffsetIndex, "_ST", kDefaultScaleOffset);
    WriteTexelSizeAndHDR(offset, name, kDefaultTexelSize, GammaHDRDecode());
    return offset;
}

int32_t ShaderPropertySheet::GetOrAddTexture(const TexturePropertyName& name)
{
    const int32_t offset = GetTextureValueOffset(name.name);
    return offset >= 0 ? offset : AddTextureProperty(name, nullptr);
}

// Writes a vector that belongs to a texture. A linked vector is reached by its stored position,
// without a name search. Otherwise the name is the given one or is built from the texture's, such
// as "_MainTex" and "_ST" giving "_MainTex_ST"; the vector is found or added, and its position is
// stored in the texture. If it cannot be added, the link stays -1.
void ShaderPropertySheet::WriteCompanion(int32_t textureOffset, FastPropertyName textureName,
                                         FastPropertyName companionName, int32_t TexEnv::*position, const char* suffix,
                                         const Vector4f& value)
{
    int32_t vectorIndex = -1;
    const int32_t stored = GetTexEnv(textureOffset).*position;
    // The position counts from the first vector, so it stays right when properties of earlier
    // kinds move the whole vector range.
    if (stored >= 0)
        vectorIndex = m_TypeBounds[kShaderPropVector] + stored;
    else
    {
        if (companionName.index == -1)
        {
            EngineString joined(textureName.GetName());
            joined += suffix;
            // The name was passed by value, so this sets only the local copy and the caller's
            // TexturePropertyName stays as it was.
            companionName.Init(joined.c_str());
        }
        vectorIndex = GetOrAddProperty(companionName, kShaderPropVector, 1, 0);
        if (vectorIndex < 0)
            return;
        MarkDescriptor(vectorIndex, kCompanionBit);
        // Adding the vector may have moved the value bytes: address the texture again.
        TexEnv& texture = *reinterpret_cast<TexEnv*>(MutableValueBytes(uint32_t(textureOffset)));
        texture.*position = vectorIndex - m_TypeBounds[kShaderPropVector];
    }
    std::memcpy(MutableValueBytes(GetValueOffset(vectorIndex)), &value, sizeof(value));
}

void ShaderPropertySheet::WriteTexelSizeAndHDR(int32_t offset, const TexturePropertyName& name,
                                               const Vector4f& texelSize, const Vector4f& hdr)
{
    WriteCompanion(offset, name.name, name.texelSizeName, &TexEnv::texelSizeIndex, "_TexelSize", texelSize);
    WriteCompanion(offset, name.name, name.hdrName, &TexEnv::hdrDecodeIndex, "_HDR", hdr);
}

// Without a usable texture the id and dimension become 0 and the companions get their defaults, so
// no size of an earlier texture remains. ownIDMode chooses both the id and the size: the instance
// id with the GPU size, or the texture id with the data size.
void ShaderPropertySheet::UpdateTextureInfo(int32_t offset, const TexturePropertyName& name,
                                            const TextureBindingSource* texture, bool ownIDMode)
{
    TexEnv& value = *reinterpret_cast<TexEnv*>(MutableValueBytes(uint32_t(offset)));
    if (texture == nullptr || texture->IsSampledSurfaceMemoryless())
    {
        value.SetTextureInfo(0, 0, 0, 0, name.name);
        WriteTexelSizeAndHDR(offset, name, kDefaultTexelSize, GammaHDRDecode());
        return;
    }
    const int32_t textureID = ownIDMode ? texture->GetInstanceTextureID() : texture->GetTextureID();
    // Must come before WriteTexelSizeAndHDR, which may add vectors and move the value bytes that
    // this reference points into.
    value.SetTextureInfo(textureID, texture->GetDimension(), texture->GetTextureWord(), texture->GetBindMultisampled(),
                         name.name);
    const float width = float(ownIDMode ? texture->GetGPUWidth() : texture->GetDataWidth());
    const float height = float(ownIDMode ? texture->GetGPUHeight() : texture->GetDataHeight());
    const Vector4f texelSize(texture->GetTexelSizeX(), texture->GetTexelSizeY(), width, height);
    // The linear decode is used only when both the project and the texture are linear.
    const Vector4f hdr = GetTextureDecodeValues(texture->GetUsageMode(), IsLinearColorSpace() && texture->IsLinear());
    WriteTexelSizeAndHDR(offset, name, texelSize, hdr);
}

void ShaderPropertySheet::SetTexture(const TexturePropertyName& name, const TextureBindingSource* texture)
{
    const int32_t offset = GetOrAddTexture(name);
    if (offset >= 0)
        UpdateTextureInfo(offset, name, texture, true);
}

void ShaderPropertySheet::SetTextureFromDevice(const TexturePropertyName& name, const TextureBindingSource* texture)
{
    const int32_t offset = GetOrAddTexture(name);
    if (offset >= 0)
        UpdateTextureInfo(offset, name, texture, false);
}

void ShaderPropertySheet::SetTextureWithScaleOffset(const TexturePropertyName& name,
                                                    const TextureBindingSource* texture, const Vector4f& scaleOffset)
{
    SetTexture(name, texture);
    SetTextureScaleOffset(name, scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w);
}

void ShaderPropertySheet::SetTextureScaleOffset(const TexturePropertyName& name, float scaleX, float scaleY,
                                                float offsetX, float offsetY)
{
    const int32_t offset = GetOrAddTexture(name);
    if (offset >= 0)
        WriteCompanion(offset, name.name, name.scaleOffsetName, &TexEnv::scaleOffsetIndex, "_ST",
                       SnapScaleOffset(scaleX, scaleY, offsetX, offsetY));
}

// For a texture known only by its id: the dimension is taken as 2D, and the caller supplies the
// size and texel size. Id 0 clears the property, whatever sizes are passed.
void ShaderPropertySheet::SetTextureWithSize(const TexturePropertyName& name, int32_t textureID, int32_t width,
                                             int32_t height, float texelX, float texelY)
{
    const int32_t offset = GetOrAddTexture(name);
    if (offset < 0)
        return;
    TexEnv& value = *reinterpret_cast<TexEnv*>(MutableValueBytes(uint32_t(offset)));
    if (textureID == 0)
    {
        value.SetTextureInfo(0, 0, 0, 0, name.name);
        WriteTexelSizeAndHDR(offset, name, kDefaultTexelSize, GammaHDRDecode());
        return;
    }
    value.SetTextureInfo(textureID, kDimension2D, 0, 0, name.name);
    WriteTexelSizeAndHDR(offset, name, Vector4f(texelX, texelY, float(width), float(height)), GammaHDRDecode());
}

void ShaderPropertySheet::SetTextureFromBinding(const TexturePropertyName& name, const TextureBinding* binding)
{
    const int32_t offset = GetOrAddTexture(name);
    if (offset < 0)
        return;
    TexEnv& value = *reinterpret_cast<TexEnv*>(MutableValueBytes(uint32_t(offset)));
    // A null binding and one without a texture both clear the property and reset its companions.
    if (binding == nullptr || binding->textureID == 0)
    {
        value.SetTextureInfo(0, 0, 0, 0, name.name);
        WriteTexelSizeAndHDR(offset, name, kDefaultTexelSize, GammaHDRDecode());
        return;
    }
    value.SetTextureInfo(binding->textureID, binding->dimension, binding->word, binding->multisampled, name.name);
    WriteTexelSizeAndHDR(offset, name, binding->texelSize, binding->hdrDecode);
}

// Sets the texture alone: no companion vector is added or updated. A property created here has its
// links at -1, so a later setter that takes a TexturePropertyName adds the vectors then.
void ShaderPropertySheet::SetTextureWithID(FastPropertyName name, int32_t textureID, int32_t dimension, int32_t word)
{
    int32_t index = FindProperty(kShaderPropTexture, name);
    if (index < 0)
    {
        index = AddNewProperty(name, kShaderPropTexture, 1);
        if (index < 0)
            return;
        const TexEnv empty{0, 0, kAnyDimension, 0, 0, -1, -1, -1, -1};
        std::memcpy(MutableValueBytes(GetValueOffset(index)), &empty, sizeof(empty));
    }
    TexEnv& value = *reinterpret_cast<TexEnv*>(MutableValueBytes(GetValueOffset(index)));
    value.SetTextureInfo(textureID, dimension, word, 0, name);
}

void ShaderPropertySheet::SetTexEnv(const TexturePropertyName& name, const TexEnv& value)
{
    const int32_t offset = GetOrAddTexture(name);
    // Replaces the companion positions too, so those in the value must count from this sheet's
    // first vector, not another sheet's.
    if (offset >= 0)
        std::memcpy(MutableValueBytes(uint32_t(offset)), &value, sizeof(value));
}

void ShaderPropertySheet::CopyTextureFrom(const TexturePropertyName& name, const ShaderPropertySheet& source)
{
    const int32_t sourceOffset = source.GetTextureValueOffset(name.name);
    // Nothing to copy from a sheet that lacks the property.
    if (sourceOffset < 0)
        return;
    const TexEnv from = source.GetTexEnv(sourceOffset);
    const int32_t offset = GetOrAddTexture(name);
    if (offset < 0)
        return;
    TexEnv& value = *reinterpret_cast<TexEnv*>(MutableValueBytes(uint32_t(offset)));
    value.textureID = from.textureID;
    value.dimension = from.dimension;
    value.declaredDimension = from.declaredDimension;
    value.textureWord = from.textureWord;
    value.multisampled = from.multisampled;
    value.defaultTextureName = from.defaultTextureName;
    // The source's positions count the source's vectors and mean nothing here. With -1 the next
    // WriteCompanion finds the vector by name and links it.
    value.scaleOffsetIndex = -1;
    value.texelSizeIndex = -1;
    value.hdrDecodeIndex = -1;
    // Runs after the last use of the reference above, since copying a vector may add it and move
    // the value bytes.
    for (int32_t position : {from.scaleOffsetIndex, from.texelSizeIndex, from.hdrDecodeIndex})
    {
        if (position >= 0)
            CopyVectorFrom(source, source.GetTypeBound(kShaderPropVector) + position);
    }
}

// Only the id is cleared; the dimension, the declared dimension and the companion vectors keep
// their values.
void ShaderPropertySheet::RemoveTextureReferences(int32_t textureID)
{
    for (int32_t i = m_TypeBounds[kShaderPropTexture]; i < m_TypeBounds[kShaderPropTexture + 1]; ++i)
    {
        TexEnv& value = *reinterpret_cast<TexEnv*>(MutableValueBytes(GetValueOffset(i)));
        if (value.textureID == textureID)
            value.textureID = 0;
    }
}

// The layout hash covers names and descriptors; the content hash continues from it over the value
// bytes. Two sheets that differ only in values therefore share the layout hash. An empty sheet has
// 0 for both.
void ShaderPropertySheet::ComputeHash()
{
    if (IsEmpty())
    {
        m_ContentHash = 0;
        m_LayoutHash = 0;
        return;
    }
    uint32_t hash = XXH32(m_NameIds.data(), m_NameIds.size() * sizeof(int32_t), kHashSeed);
    hash = XXH32(m_Descriptors.data(), m_Descriptors.size() * sizeof(uint32_t), hash);
    m_LayoutHash = hash;
    m_ContentHash = XXH32(m_ValueBytes.data(), m_ValueBytes.size(), hash);
}

// Must agree with what Flatten writes. The 8 bytes per property are a name id and a descriptor: 3
// properties with 40 value bytes take the header plus 24 + 40 + 8 bytes.
size_t ShaderPropertySheet::GetFlattenedSize() const
{
    return kFlattenedHeaderBytes + 8 * size_t(GetPropertyCount()) + m_ValueBytes.size() + kFlattenedHashBytes;
}

// Writes the bounds, names, descriptors, values, content hash and layout hash, in that order; the
// destination needs GetFlattenedSize bytes. The hashes go out as last stored, so ComputeHash has
// to run first for them to describe the current values. The name index is left out, since it can
// be rebuilt.
void ShaderPropertySheet::Flatten(void* destination) const
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t names = size_t(GetPropertyCount()) * sizeof(int32_t);
    std::memcpy(out, m_TypeBounds, kFlattenedHeaderBytes);
    out += kFlattenedHeaderBytes;
    // An empty array may have no storage, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (names != 0)
    {
        std::memcpy(out, m_NameIds.data(), names);
        std::memcpy(out + names, m_Descriptors.data(), names);
    }
    out += 2 * names;
    if (!m_ValueBytes.empty())
        std::memcpy(out, m_ValueBytes.data(), m_ValueBytes.size());
    out += m_ValueBytes.size();
    std::memcpy(out, &m_ContentHash, sizeof(m_ContentHash));
    std::memcpy(out + sizeof(m_ContentHash), &m_LayoutHash, sizeof(m_LayoutHash));
}

// Takes over a block written by Flatten without copying the arrays, so the block must stay alive
// and unchanged while the sheet refers to it. The size must be exact: the hashes are found by
// counting back from the end, and the value length is what remains after the header, the hashes
// and 8 bytes per property.
void ShaderPropertySheet::SetFromFlattened(const void* block, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(block);
    NoteChange();
    m_NameIds.clear_dealloc();
    m_Descriptors.clear_dealloc();
    m_ValueBytes.clear_dealloc();
    std::memcpy(m_TypeBounds, in, kFlattenedHeaderBytes);
    const size_t count = size_t(GetPropertyCount());
    std::memcpy(&m_ContentHash, in + size - kFlattenedHashBytes, sizeof(m_ContentHash));
    std::memcpy(&m_LayoutHash, in + size - sizeof(m_LayoutHash), sizeof(m_LayoutHash));
    // The arrays only refer into the block; a later change copies them first.
    auto* names = reinterpret_cast<int32_t*>(const_cast<uint8_t*>(in + kFlattenedHeaderBytes));
    auto* descriptors = reinterpret_cast<uint32_t*>(names + count);
    auto* values = reinterpret_cast<uint8_t*>(descriptors + count);
    m_NameIds.assign_external(names, names + count);
    m_Descriptors.assign_external(descriptors, descriptors + count);
    m_ValueBytes.assign_external(values, values + (size - kFlattenedHeaderBytes - kFlattenedHashBytes - 8 * count));
    RebuildIndex();
}

// Reserves the value bytes at once but only queues the name and descriptor, which saves shifting
// the arrays for each addition. The offset can be written to immediately; the index is -1 until
// CommitPending gives the entry its place. HasProperty does not see the name before that, which is
// why the queue is searched here as well.
DynamicPropertySheet::Slot DynamicPropertySheet::AddOrFind(FastPropertyName name, int32_t kind, uint32_t byteLength,
                                                           uint32_t flags)
{
    if ((flags & kShaderPropertyNew) == 0)
    {
        const int32_t index = FindProperty(kind, name);
        if (index >= 0)
        {
            if ((flags & kShaderPropertyColor) != 0)
                MarkDescriptor(index, kColorBit);
            return Slot{int32_t(GetValueOffset(index)), index};
        }
        for (const PendingEntry& entry : m_Pending)
        {
            if (entry.kind == kind && entry.nameId == name.index)
                return Slot{int32_t(entry.descriptor & kOffsetMask), -1};
        }
    }
    const size_t offset = m_ValueBytes.size();
    if (offset > kOffsetMask)
    {
        ReportOffsetReach(name);
        return Slot{-1, -1};
    }
    NoteChange();
    const uint32_t colorBit = (flags & kShaderPropertyColor) != 0 ? kColorBit : 0;
    // The array size is 1 whatever the byte length, since pending entries are single values.
    m_Pending.push_back(PendingEntry{kind, name.index, colorBit | uint32_t(offset) | (1u << kArraySizeShift)});
    m_ValueBytes.resize_uninitialized(offset + byteLength, true);
    return Slot{int32_t(offset), -1};
}

// Merges the whole queue in one pass. Take kinds 0, 1 and 2 with 2, 3 and 1 entries, and pending
// entries for kind 0 (one) and kind 1 (two): kind 1 shifts by 1 and kind 2 by 3, the new entries
// go to 2, 6 and 7, and the bounds 2, 5, 6 become 3, 8, 9. New entries follow the old ones of
// their kind, so the companion positions stored in textures stay valid.
void DynamicPropertySheet::CommitPending()
{
    if (m_Pending.empty())
        return;
    NoteChange();
    // Only floats, vectors and matrices are ever pending.
    constexpr int32_t kMergedKinds = kShaderPropMatrix + 1;
    int32_t added[kMergedKinds] = {};
    for (const PendingEntry& entry : m_Pending)
        ++added[entry.kind];
    const int32_t oldCount = GetPropertyCount();
    const int32_t newCount = oldCount + int32_t(m_Pending.size());
    m_NameIds.resize_uninitialized(size_t(newCount));
    m_Descriptors.resize_uninitialized(size_t(newCount));
    // Shift of kind k's existing entries: the pending entries of all earlier kinds.
    int32_t shift[kShaderPropKindCount] = {};
    for (int32_t k = 1; k < kShaderPropKindCount; ++k)
        shift[k] = shift[k - 1] + (k - 1 < kMergedKinds ? added[k - 1] : 0);
    // Moves the last kind first, and each kind from its end, so that no entry is overwritten
    // before it has been moved.
    for (int32_t k = kShaderPropKindCount - 1; k >= 0; --k)
    {
        if (shift[k] == 0)
            continue;
        for (int32_t i = m_TypeBounds[k + 1] - 1; i >= m_TypeBounds[k]; --i)
        {
            m_NameIds[i + shift[k]] = m_NameIds[i];
            m_Descriptors[i + shift[k]] = m_Descriptors[i];
        }
    }
    int32_t next[kMergedKinds];
    for (int32_t k = 0; k < kMergedKinds; ++k)
        next[k] = m_TypeBounds[k + 1] + shift[k];
    for (const PendingEntry& entry : m_Pending)
    {
        const int32_t at = next[entry.kind]++;
        m_NameIds[at] = entry.nameId;
        m_Descriptors[at] = entry.descriptor;
    }
    // Done only now, because the move and the insert positions above are worked out from the old
    // bounds.
    for (int32_t k = 0; k < kShaderPropKindCount; ++k)
        m_TypeBounds[k + 1] += shift[k] + (k < kMergedKinds ? added[k] : 0);
    m_Pending.clear();
    // Many entries arrive at once and the table may have become too small, so it is built anew.
    RebuildIndex();
}

// The sheet is copied through its label constructor, so the new context owns separate storage and
// a separate sheet id.
ShaderPassContext::ShaderPassContext(const ShaderPassContext& other)
    : keywords(other.keywords), properties(MemLabelId(kMemShader), other.properties),
      applyStencilState(other.applyStencilState), executingCommandBuffer(other.executingCommandBuffer)
{
}

ShaderPassContext& ShaderPassContext::operator=(const ShaderPassContext& other)
{
    keywords = other.keywords;
    properties = other.properties;
    applyStencilState = other.applyStencilState;
    executingCommandBuffer = other.executingCommandBuffer;
    return *this;
}

namespace
{
ShaderPassContext* g_GlobalShaderPassContext = nullptr;
} // namespace

void CreateGlobalShaderPassContext()
{
    // A repeated call keeps the existing context and the properties set in it.
    if (g_GlobalShaderPassContext == nullptr)
        g_GlobalShaderPassContext = VORUN_NEW(ShaderPassContext, kMemShader)();
}

void DestroyGlobalShaderPassContext()
{
    if (g_GlobalShaderPassContext != nullptr)
        VORUN_DELETE(g_GlobalShaderPassContext, kMemShader);
}

ShaderPassContext* GetGlobalShaderPassContextPtr() { return g_GlobalShaderPassContext; }

// Usable only between creation and destruction; code that may run outside that time takes the
// pointer above and checks it for null.
ShaderPassContext& GetGlobalShaderPassContext() { return *g_GlobalShaderPassContext; }

// Does nothing while no global context exists, so a call before start-up is dropped and not
// remembered.
void SetGlobalTextureProperty(FastPropertyName name, int32_t textureID, int32_t dimension)
{
    if (g_GlobalShaderPassContext != nullptr)
        g_GlobalShaderPassContext->properties.SetTextureWithID(name, textureID, dimension);
}
