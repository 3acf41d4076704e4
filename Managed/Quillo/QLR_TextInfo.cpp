/*
 * Allocates, resets and copies the arrays that record a text's layout. Both constructors go
 * through MakeArrays, and the one given an owner then ties the first mesh buffer to the owner's
 * mesh. The reset methods walk whole arrays rather than the entries in use, so nothing from a
 * longer earlier layout escapes them. ClearLines copies the two static corner vectors, so the
 * static constructor has to run before it; MakeArrays and ClearLines request class initialization
 * for that reason. The block at the end registers fields, constructors and methods under their
 * managed names.
 */
#include "Managed/Quillo/QLR_TextInfo.h"

#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
// Until this has run both corners are (0, 0), and line extents reset from them would already
// contain the origin.
void QLR_TextInfo::StaticConstruct()
{
    s_LargePositive = VorunEngine::Vector2{32767.0f, 32767.0f};
    s_LargeNegative = VorunEngine::Vector2{-32767.0f, -32767.0f};
}

// The word array is the only one whose start length differs: 16 without an owner, 4 with one.
// linkInfo starts as an empty array, not null, so its length can be read at once.
void QLR_TextInfo::MakeArrays(int32_t wordLength)
{
    torvic_class_init(TorvicClassOf<QLR_TextInfo>());
    using System::Collections::Generic::TorvicNewArrayOf;
    characterInfo = TorvicNewArrayOf<QLR_CharacterInfo>(8);
    wordInfo = TorvicNewArrayOf<QLR_WordInfo>(wordLength);
    linkInfo = TorvicNewArrayOf<QLR_LinkInfo>(0);
    lineInfo = TorvicNewArrayOf<QLR_LineInfo>(2);
    pageInfo = TorvicNewArrayOf<QLR_PageInfo>(4);
    meshInfo = TorvicNewArrayOf<QLR_MeshInfo>(1);
}

void QLR_TextInfo::Construct() { MakeArrays(16); }

void QLR_TextInfo::Construct(QLR_Text* owner)
{
    // Checked before the first assignment, so a null owner raises with the object's fields still
    // untouched.
    if (owner == nullptr)
        TorvicRaiseNullReference();
    textComponent = owner;
    MakeArrays(4);
    // Has to follow MakeArrays, which creates the single entry written here.
    TorvicArrayAt(meshInfo, 0).mesh = owner->get_mesh();
    materialCount = 1;
}

void QLR_TextInfo::Clear()
{
    characterCount = 0;
    spriteCount = 0;
    spaceCount = 0;
    wordCount = 0;
    linkCount = 0;
    lineCount = 0;
    pageCount = 0;
    // Goes by the array's length, not materialCount, so a buffer left over from a layout with more
    // materials loses its vertex count too.
    for (int32_t i = 0; i < TorvicArrayLength(meshInfo); ++i)
        TorvicArrayAt(meshInfo, i).vertexCount = 0;
}

void QLR_TextInfo::ClearMeshes(bool uploadGeometry)
{
    for (int32_t i = 0; i < TorvicArrayLength(meshInfo); ++i)
        TorvicArrayAt(meshInfo, i).Clear(uploadGeometry);
}

void QLR_TextInfo::ResetMeshBuffers(bool volumetric)
{
    for (int32_t i = 0; i < TorvicArrayLength(meshInfo); ++i)
        TorvicArrayAt(meshInfo, i).Resize(0, volumetric);
}

void QLR_TextInfo::ZeroVertexPositions()
{
    for (int32_t i = 0; i < TorvicArrayLength(meshInfo); ++i)
        TorvicArrayAt(meshInfo, i).ClearUnused(0);
}

// The returned array belongs to this object and is written again by the next call, so a caller
// that needs two snapshots side by side must copy the first.
TorvicArrayOf<QLR_MeshInfo>* QLR_TextInfo::CopyVertexData()
{
    using System::Collections::Generic::TorvicNewArrayOf;
    const int32_t entries = TorvicArrayLength(meshInfo);
    // A changed number of mesh buffers drops the whole cache; the new entries have no vertex
    // arrays yet, so the loop makes them for each one.
    if (cachedMeshInfo == nullptr || TorvicArrayLength(cachedMeshInfo) != entries)
        cachedMeshInfo = TorvicNewArrayOf<QLR_MeshInfo>(entries);
    for (int32_t i = 0; i < entries; ++i)
    {
        QLR_MeshInfo& source = TorvicArrayAt(meshInfo, i);
        QLR_MeshInfo& copy = TorvicArrayAt(cachedMeshInfo, i);
        // A buffer without vertices counts as length 0: its copy gets four empty arrays and the
        // inner loop never reads the source's other arrays.
        const int32_t length = source.vertices != nullptr ? TorvicArrayLength(source.vertices) : 0;
        // The four arrays of a copy are made together, so the length of vertices stands for all of
        // them.
        if (copy.vertices == nullptr || TorvicArrayLength(copy.vertices) != length)
        {
            copy.vertices = TorvicNewArrayOf<VorunEngine::Vector3>(length);
            copy.uvs0 = TorvicNewArrayOf<VorunEngine::Vector2>(length);
            copy.uvs2 = TorvicNewArrayOf<VorunEngine::Vector2>(length);
            copy.colors32 = TorvicNewArrayOf<VorunEngine::Color32>(length);
        }
        // Copies the full array length, not just the vertices in use. The source's uvs0, uvs2 and
        // colors32 must therefore be at least as long as its vertices.
        for (int32_t v = 0; v < length; ++v)
        {
            TorvicArrayAt(copy.vertices, v) = TorvicArrayAt(source.vertices, v);
            TorvicArrayAt(copy.uvs0, v) = TorvicArrayAt(source.uvs0, v);
            TorvicArrayAt(copy.uvs2, v) = TorvicArrayAt(source.uvs2, v);
            TorvicArrayAt(copy.colors32, v) = TorvicArrayAt(source.colors32, v);
        }
    }
    return cachedMeshInfo;
}

void QLR_TextInfo::ClearLines()
{
    torvic_class_init(TorvicClassOf<QLR_TextInfo>());
    if (lineInfo == nullptr)
        lineInfo = System::Collections::Generic::TorvicNewArrayOf<QLR_LineInfo>(2);
    for (int32_t i = 0; i < TorvicArrayLength(lineInfo); ++i)
    {
        QLR_LineInfo& line = TorvicArrayAt(lineInfo, i);
        line.characterCount = 0;
        line.spaceCount = 0;
        line.wordCount = 0;
        line.width = 0.0f;
        line.maxAdvance = 0.0f;
        // Opposite extremes let the first real value win: max(-32767, 12) gives 12 for the
        // ascender, and min(32767, -3) gives -3 for the descender.
        line.ascender = -32767.0f;
        line.descender = 32767.0f;
        line.lineExtents.min = s_LargePositive;
        line.lineExtents.max = s_LargeNegative;
    }
}

// For example 5 gives 8, 1024 stays 1024 and 1025 gives 1281, where a power of two would take
// 2048. Pass the number of elements needed, not a length computed earlier: 1281 fed back in gives
// 1537.
int32_t QLR_TextInfo::BlockLength(int32_t size)
{
    return size > 1024 ? size + 256 : VorunEngine::Mathf::NextPowerOfTwo(size);
}

TORVIC_CLASS(kQuilloAssembly, QLR_TextInfo, System::Object, "Quillo", "QLR_TextInfo", kQuilloClass)
{
    Field("textComponent", &QLR_TextInfo::textComponent);
    Field("characterCount", &QLR_TextInfo::characterCount);
    Field("spriteCount", &QLR_TextInfo::spriteCount);
    Field("spaceCount", &QLR_TextInfo::spaceCount);
    Field("wordCount", &QLR_TextInfo::wordCount);
    Field("linkCount", &QLR_TextInfo::linkCount);
    Field("lineCount", &QLR_TextInfo::lineCount);
    Field("pageCount", &QLR_TextInfo::pageCount);
    Field("materialCount", &QLR_TextInfo::materialCount);
    Field("characterInfo", &QLR_TextInfo::characterInfo);
    Field("wordInfo", &QLR_TextInfo::wordInfo);
    Field("linkInfo", &QLR_TextInfo::linkInfo);
    Field("lineInfo", &QLR_TextInfo::lineInfo);
    Field("pageInfo", &QLR_TextInfo::pageInfo);
    Field("meshInfo", &QLR_TextInfo::meshInfo);
    Field("cachedMeshInfo", &QLR_TextInfo::cachedMeshInfo);
    // The registered names lack the s_ prefix of the C++ members, so a lookup by name has to use
    // largePositive and largeNegative.
    StaticField("largePositive", &QLR_TextInfo::s_LargePositive, kTorvicFieldPrivate);
    StaticField("largeNegative", &QLR_TextInfo::s_LargeNegative, kTorvicFieldPrivate);
    StaticConstructor<&QLR_TextInfo::StaticConstruct>();
    // Construct and ClearMeshes are overloaded, so a cast picks the member meant; a bare member
    // pointer would be ambiguous.
    Constructor<static_cast<void (QLR_TextInfo::*)()>(&QLR_TextInfo::Construct)>();
    Constructor<static_cast<void (QLR_TextInfo::*)(QLR_Text*)>(&QLR_TextInfo::Construct)>();
    Method<&QLR_TextInfo::MakeArrays>("MakeArrays", kTorvicMethodPrivate);
    Method<&QLR_TextInfo::Clear>("Clear");
    Method<static_cast<void (QLR_TextInfo::*)(bool)>(&QLR_TextInfo::ClearMeshes)>("ClearMeshes");
    Method<static_cast<void (QLR_TextInfo::*)()>(&QLR_TextInfo::ClearMeshes)>("ClearMeshes");
    Method<&QLR_TextInfo::ResetMeshBuffers>("ResetMeshBuffers");
    Method<&QLR_TextInfo::ZeroVertexPositions>("ZeroVertexPositions");
    Method<&QLR_TextInfo::CopyVertexData>("CopyVertexData");
    Method<&QLR_TextInfo::ClearLines>("ClearLines");
}
} // namespace Managed::Quillo
