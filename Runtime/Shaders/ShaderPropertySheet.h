#pragma once
// The renderer's container of shader property values: floats, vectors, matrices, textures and
// buffers, each addressed by its property name id and optionally an array. Names and descriptors
// are grouped by kind (kind k occupies indices typeBounds[k] up to typeBounds[k + 1]); values are
// appended to one byte array in the order properties are added. Reference-counted; one thread
// writes a sheet at a time, and a sheet another thread uses is shared read-only or handed over
// as a copy (the flattened form for the render thread).
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <atomic>
#include <cstdint>
#include <cstring>

class TextureBindingSource;

enum ShaderPropertyKind : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropKindCount = 5,
};

// Setter flags.
enum ShaderPropertyFlags : uint32_t
{
    // The value is a colour given in gamma space; stored linear in linear colour space. Sticky.
    kShaderPropertyColor = 1u << 0,
    // The caller guarantees the name is absent: append without searching.
    kShaderPropertyNew = 1u << 1,
};

// The value of a texture property.
struct TexEnv
{
    int32_t textureID;
    int32_t dimension;
    // 1 accepts any dimension.
    int32_t declaredDimension;
    int32_t textureWord;
    int32_t multisampled;
    int32_t defaultTextureName;
    // Positions of the companion vectors relative to the start of the vector range; -1 until
    // resolved.
    int32_t scaleOffsetIndex;
    int32_t texelSizeIndex;
    int32_t hdrDecodeIndex;

    // Stores the fields and reports a dimension that conflicts with the declared one (the values
    // stay stored); name is the property's, for the message.
    void SetTextureInfo(int32_t textureID, int32_t dimension, int32_t word, int32_t multisampled,
                        FastPropertyName name);
};
static_assert(sizeof(TexEnv) == 36);

// A texture property's name with its three companion names ("_ST", "_TexelSize", "_HDR"); a
// companion of -1 is derived from the name when first needed.
struct TexturePropertyName
{
    FastPropertyName name;
    FastPropertyName scaleOffsetName;
    FastPropertyName texelSizeName;
    FastPropertyName hdrName;

    TexturePropertyName() = default;
    explicit TexturePropertyName(FastPropertyName textureName) : name(textureName) {}
};

// A texture as render code hands it to a sheet without a texture object.
struct TextureBinding
{
    int32_t textureID;
    int32_t dimension;
    int32_t word;
    uint8_t multisampled;
    Vector4f texelSize;
    Vector4f hdrDecode;
};

// A shader's declaration of a texture property: its dimension and default texture name.
struct TexturePropertyDeclaration
{
    int32_t declaredDimension;
    FastPropertyName defaultTextureName;
};

class ShaderPropertySheet
{
  public:
    // Descriptor: byte offset of the first element in bits 0-19, array size in bits 20-29, the
    // colour mark in bit 30 and the companion mark in bit 31.
    static constexpr uint32_t kOffsetMask = 0xFFFFF;
    static constexpr int kArraySizeShift = 20;
    static constexpr uint32_t kArraySizeMask = 0x3FF;
    static constexpr uint32_t kColorBit = 1u << 30;
    static constexpr uint32_t kCompanionBit = 1u << 31;
    static constexpr int32_t kMaxArraySize = 1023;
    static constexpr uint32_t kHashSeed = 0x8F37154Bu;
    // Sheets of more properties than this keep an index of them by kind and name; a search of
    // fewer is as quick as a probe.
    static constexpr int32_t kIndexedPropertyCount = 8;

    explicit ShaderPropertySheet(MemLabelId label = MemLabelId(kMemShader));
    ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& source);
    virtual ~ShaderPropertySheet() = default;
    ShaderPropertySheet(const ShaderPropertySheet&) = delete;
    ShaderPropertySheet& operator=(const ShaderPropertySheet& source);

    virtual bool HasDynamicEntries() const { return false; }

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one deletes the sheet.
    void Release() const;
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    MemLabelId GetMemoryLabel() const { return m_ValueBytes.get_memory_label(); }

    void Clear(bool keepMemory);
    void ReserveProperties(size_t count);
    void ReserveValueBytes(size_t count);

    // Numbers. Each returns the property's index, or -1 when the sheet refused the property
    // (its values would start past the descriptor's 1 MB offset reach).
    int32_t SetFloat(FastPropertyName name, float value, uint32_t flags = 0);
    int32_t SetVector(FastPropertyName name, const Vector4f& value, uint32_t flags = 0);
    int32_t SetVectorComponent(FastPropertyName name, int32_t component, const Vector4f& defaultValue, float value,
                               uint32_t flags = 0);
    int32_t SetMatrix(FastPropertyName name, const Matrix4x4f& value, uint32_t flags = 0);
    int32_t SetBuffer(FastPropertyName name, int32_t bufferHandle, uint32_t flags = 0);
    // An array of count elements of the kind (data null writes zeros); sizes are capped at 1023
    // and at the size of an existing array, with a warning. -1 for count 0.
    int32_t SetArray(FastPropertyName name, int32_t kind, const void* data, int32_t count);
    bool SetFloatArray(FastPropertyName name, const float* values, int32_t count)
    {
        return SetArray(name, kShaderPropFloat, values, count) >= 0;
    }
    bool SetVectorArray(FastPropertyName name, const Vector4f* values, int32_t count)
    {
        return SetArray(name, kShaderPropVector, values, count) >= 0;
    }
    bool SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int32_t count)
    {
        return SetArray(name, kShaderPropMatrix, values, count) >= 0;
    }
    int32_t GetOrAddProperty(FastPropertyName name, int32_t kind, int32_t arraySize, uint32_t flags);
    // Copies one vector of another sheet by its name, with its colour and companion marks.
    int32_t CopyVectorFrom(const ShaderPropertySheet& source, int32_t sourceIndex);

    // Textures. The offsets returned are value offsets (-1 when refused).
    int32_t GetOrAddTexture(const TexturePropertyName& name);
    int32_t AddTextureProperty(const TexturePropertyName& name, const TexturePropertyDeclaration* declaration);
    void SetTexture(const TexturePropertyName& name, const TextureBindingSource* texture);
    void SetTextureFromDevice(const TexturePropertyName& name, const TextureBindingSource* texture);
    void UpdateTextureInfo(int32_t offset, const TexturePropertyName& name, const TextureBindingSource* texture,
                           bool ownIDMode);
    void SetTextureWithScaleOffset(const TexturePropertyName& name, const TextureBindingSource* texture,
                                   const Vector4f& scaleOffset);
    void SetTextureScaleOffset(const TexturePropertyName& name, float scaleX, float scaleY, float offsetX,
                               float offsetY);
    // textureID 0 clears the texture with texel size (1, 1, 1, 1).
    void SetTextureWithSize(const TexturePropertyName& name, int32_t textureID, int32_t width, int32_t height,
                            float texelX, float texelY);
    // A null binding, or one without a texture, clears the texture.
    void SetTextureFromBinding(const TexturePropertyName& name, const TextureBinding* binding);
    // Raw form without companions.
    void SetTextureWithID(FastPropertyName name, int32_t textureID, int32_t dimension, int32_t word = 0);
    void SetTexEnv(const TexturePropertyName& name, const TexEnv& value);
    // The source must hold the texture property.
    void CopyTextureFrom(const TexturePropertyName& name, const ShaderPropertySheet& source);
    void RemoveTextureReferences(int32_t textureID);

    // The index of the property of that kind and name, or -1.
    int32_t FindProperty(int32_t kind, FastPropertyName name) const { return FindProperty(kind, name, -1); }
    // The same, looking at index `hint` first: callers that walk a program's parameters in the
    // order the shader declared them pass the index after the last one found, which is where a
    // sheet built from that declaration holds the next one. Any hint gives the right answer.
    int32_t FindProperty(int32_t kind, FastPropertyName name, int32_t hint) const
    {
        return ReadView(this).FindProperty(kind, name, hint);
    }
    // The sheet's arrays held in locals, for loops that read a sheet no one changes meanwhile
    // while they write bytes elsewhere (which would make the compiler load the arrays again).
    class ReadView
    {
      public:
        // A null sheet gives a view of no properties.
        explicit ReadView(const ShaderPropertySheet* sheet)
        {
            if (sheet == nullptr)
                return;
            m_Names = sheet->m_NameIds.data();
            m_Descriptors = sheet->m_Descriptors.data();
            m_Values = sheet->m_ValueBytes.data();
            if (!sheet->m_Index.empty())
            {
                m_Index = sheet->m_Index.data();
                m_IndexMask = static_cast<uint32_t>(sheet->m_Index.size() - 1);
            }
            std::memcpy(m_Bounds, sheet->m_TypeBounds, sizeof(m_Bounds));
        }
        // The sheet's FindProperty with a hint.
        int32_t FindProperty(int32_t kind, FastPropertyName name, int32_t hint) const
        {
            const int32_t begin = m_Bounds[kind];
            const int32_t end = m_Bounds[kind + 1];
            if (hint >= begin && hint < end && m_Names[hint] == name.index)
                return hint;
            if (m_Index != nullptr)
            {
                for (uint32_t cell = IndexCellOf(kind, name.index) & m_IndexMask;; cell = (cell + 1) & m_IndexMask)
                {
                    const uint32_t entry = m_Index[cell];
                    if (entry == kFreeIndexCell)
                        return -1;
                    const int32_t at = begin + static_cast<int32_t>(entry & kIndexPositionMask);
                    if ((entry >> kIndexKindShift) == static_cast<uint32_t>(kind) && m_Names[at] == name.index)
                        return at;
                }
            }
            for (int32_t i = begin; i < end; ++i)
            {
                if (m_Names[i] == name.index)
                    return i;
            }
            return -1;
        }
        int32_t GetArraySize(int32_t index) const
        {
            return static_cast<int32_t>((m_Descriptors[index] >> kArraySizeShift) & kArraySizeMask);
        }
        const uint8_t* GetValueBytes(int32_t index) const { return m_Values + (m_Descriptors[index] & kOffsetMask); }

      private:
        const int32_t* m_Names = nullptr;
        const uint32_t* m_Descriptors = nullptr;
        const uint8_t* m_Values = nullptr;
        const uint32_t* m_Index = nullptr;
        uint32_t m_IndexMask = 0;
        int32_t m_Bounds[kShaderPropKindCount + 1] = {};
    };
    int32_t FindFloat(FastPropertyName name) const { return FindProperty(kShaderPropFloat, name); }
    int32_t FindVector(FastPropertyName name) const { return FindProperty(kShaderPropVector, name); }
    bool HasProperty(FastPropertyName name) const;
    int32_t GetTextureValueOffset(FastPropertyName name) const;
    // Colour-marked values are converted back to gamma space.
    float GetFloat(int32_t index) const;
    Vector4f GetVector(int32_t index) const
    {
        Vector4f value;
        std::memcpy(&value, GetValueBytes(index), sizeof(value));
        if ((m_Descriptors[index] & kColorBit) != 0)
            ConvertColorToGamma(value);
        return value;
    }
    const TexEnv& GetTexEnv(int32_t offset) const;

    int32_t GetPropertyCount() const { return m_TypeBounds[kShaderPropKindCount]; }
    // Index where kind's range starts; kind may be kShaderPropKindCount (the property count).
    int32_t GetTypeBound(int32_t kind) const { return m_TypeBounds[kind]; }
    bool IsEmpty() const { return GetPropertyCount() == 0; }
    int32_t GetNameId(int32_t index) const { return m_NameIds[index]; }
    uint32_t GetDescriptor(int32_t index) const { return m_Descriptors[index]; }
    int32_t GetArraySize(int32_t index) const
    {
        return static_cast<int32_t>((m_Descriptors[index] >> kArraySizeShift) & kArraySizeMask);
    }
    uint32_t GetValueOffset(int32_t index) const { return m_Descriptors[index] & kOffsetMask; }
    const uint8_t* GetValueBytes(int32_t index) const { return m_ValueBytes.data() + GetValueOffset(index); }
    const dynamic_array<uint8_t, 4>& GetAllValueBytes() const { return m_ValueBytes; }
    // The bytes of one element of the kind; 0 for a kind outside the list. Inline: every value
    // look-up of a draw asks it.
    static constexpr uint32_t ElementBytes(int32_t kind)
    {
        switch (kind)
        {
        case kShaderPropFloat: return 4;
        case kShaderPropVector: return 16;
        case kShaderPropMatrix: return 64;
        case kShaderPropTexture: return sizeof(TexEnv);
        case kShaderPropBuffer: return 4;
        default: return 0;
        }
    }

    // Which sheet in which state: no two sheets share an id, and every change to names,
    // descriptors or values moves the count. Equal stamps mean equal contents, so readers may
    // keep what they derived from a sheet while its stamp stays.
    struct ChangeStamp
    {
        uint64_t sheet = 0;
        uint64_t changes = 0;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp GetChangeStamp() const { return ChangeStamp{m_SheetId, m_ChangeCount}; }

    // Hashes of names and descriptors (layout) and of those and the values (content); no setter
    // updates them.
    void ComputeHash();
    uint32_t GetContentHash() const { return m_ContentHash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }

    // The flattened form: bounds, names, descriptors, values, content and layout hash.
    size_t GetFlattenedSize() const;
    void Flatten(void* destination) const;
    // Refers into the block without copying it; the block must outlive the sheet's use of it.
    void SetFromFlattened(const void* block, size_t size);

  protected:
    // An index cell holds the kind above kIndexKindShift and the property's position within its
    // kind's range below: adding properties of other kinds leaves it as it is.
    static constexpr uint32_t kFreeIndexCell = 0xFFFFFFFFu;
    static constexpr int kIndexKindShift = 28;
    static constexpr uint32_t kIndexPositionMask = (1u << kIndexKindShift) - 1;
    static uint32_t IndexCellOf(int32_t kind, int32_t nameId)
    {
        return (static_cast<uint32_t>(nameId) + static_cast<uint32_t>(kind) * 0x632BE5ABu) * 0x9E3779B1u;
    }
    // Files the property at `index` in the index (a name already filed in its kind keeps its first
    // position), growing the index to twice the property count; builds it once the sheet passes
    // kIndexedPropertyCount.
    void IndexProperty(int32_t kind, int32_t index);
    // The index of every property again, or none for a sheet of kIndexedPropertyCount or fewer.
    void RebuildIndex();
    void InsertIntoIndex(int32_t kind, int32_t position);

    // Inserts a new property at the end of its kind's range; -1 when its values would start past
    // the descriptor's offset reach.
    int32_t AddNewProperty(FastPropertyName name, int32_t kind, int32_t arraySize);
    // Value and mark writes go through these two, which count them; the other changes call
    // NoteChange themselves.
    uint8_t* MutableValueBytes(uint32_t offset)
    {
        NoteChange();
        return m_ValueBytes.data() + offset;
    }
    void MarkDescriptor(int32_t index, uint32_t bits)
    {
        NoteChange();
        m_Descriptors[index] |= bits;
    }
    void NoteChange() { ++m_ChangeCount; }
    void ApplyColorRule(int32_t index, uint32_t flags, float* components, int32_t count);
    // r, g and b back to gamma space when the colour space is linear.
    static void ConvertColorToGamma(Vector4f& value);
    void WriteCompanion(int32_t textureOffset, FastPropertyName textureName, FastPropertyName companionName,
                        int32_t TexEnv::*position, const char* suffix, const Vector4f& value);
    void WriteTexelSizeAndHDR(int32_t offset, const TexturePropertyName& name, const Vector4f& texelSize,
                              const Vector4f& hdr);

    mutable std::atomic<int32_t> m_RefCount{1};
    int32_t m_TypeBounds[kShaderPropKindCount + 1] = {};
    dynamic_array<int32_t> m_NameIds;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t, 4> m_ValueBytes;
    // Open addressing over a power-of-two cell count; empty below the indexed count.
    dynamic_array<uint32_t> m_Index;
    uint32_t m_ContentHash = 0;
    uint32_t m_LayoutHash = 0;
    uint64_t m_SheetId;
    uint64_t m_ChangeCount = 0;
};

// A short-lived sheet that render loops and draws fill per call; values under TempAlloc. Floats,
// vectors and matrices may be added as pending entries and merged with CommitPending before the
// sheet is read.
class DynamicPropertySheet : public ShaderPropertySheet
{
  public:
    DynamicPropertySheet() : ShaderPropertySheet(MemLabelId(kMemTempAlloc)), m_Pending(MemLabelId(kMemTempAlloc)) {}

    bool HasDynamicEntries() const override { return !m_Pending.empty(); }

    struct Slot
    {
        int32_t valueOffset;
        int32_t index; // -1 for a pending entry
    };
    // The value slot of the property, adding a pending entry of byteLength bytes when absent;
    // the caller writes the value.
    Slot AddOrFind(FastPropertyName name, int32_t kind, uint32_t byteLength, uint32_t flags);
    void CommitPending();

  private:
    struct PendingEntry
    {
        int32_t kind;
        int32_t nameId;
        uint32_t descriptor;
    };
    dynamic_array<PendingEntry> m_Pending;
};

// The process-wide pass context that cameras, lights and render loops fill and that every pass
// application reads. Render jobs work on copies. Main thread.
struct ShaderPassContext
{
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties{MemLabelId(kMemShader)};
    // When set, applying a pass sets its stencil state; else only the stencil reference.
    bool applyStencilState = true;
    // Set while a rendering command buffer executes in this context.
    uint8_t executingCommandBuffer = 0;

    ShaderPassContext() = default;
    ShaderPassContext(const ShaderPassContext& other);
    ShaderPassContext& operator=(const ShaderPassContext& other);
};

// Created by the engine's graphics start-up and destroyed at shutdown; null outside that span.
void CreateGlobalShaderPassContext();
void DestroyGlobalShaderPassContext();
ShaderPassContext* GetGlobalShaderPassContextPtr();
ShaderPassContext& GetGlobalShaderPassContext();
// Sets the texture property `name` of the global shader property set to the texture of that
// device id and dimension (id 0 clears it); nothing happens while there is no global context.
void SetGlobalTextureProperty(FastPropertyName name, int32_t textureID, int32_t dimension);
