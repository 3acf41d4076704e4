/*
 * Turns a canvas's instructions into sorted draw batches and then into one vertex and one index
 * buffer. BuildElements filters ranges of instructions into elements; PrepareBatches joins the
 * ranges, gives overlapping elements depths, sorts them and cuts the result into runs, batches and
 * records; WriteGeometryJob waits for the batch fence and copies the records' geometry. The steps
 * share one CanvasBatchJobData, which the geometry job deletes at its end. Elements and records
 * point into the instructions, so those and their meshes must stay as they are until the writing
 * is done.
 */
#include "Modules/UI/Canvas/CanvasBatchJobs.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/RunningJob.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace UI
{
namespace
{
// The sub-mesh's vertex and index ranges lie inside the mesh's data.
bool SubMeshFitsMesh(const SharedMeshData& mesh, const SubMesh& subMesh)
{
    // Summed in 64 bits so that a large first vertex cannot wrap: 4294967295 plus 2 vertices would
    // come out as 1 in 32 bits and pass the test below.
    const uint64_t vertexEnd = uint64_t(subMesh.firstVertex) + subMesh.vertexCount;
    // Format 1 has four-byte indices and everything else is read as two-byte ones, the same choice
    // WriteIndices makes. Six indices from byte 12 end at byte 36 or at byte 24.
    const uint64_t indexSize = mesh.indexFormat == 1 ? 4 : 2;
    const uint64_t indexEnd = uint64_t(subMesh.firstByte) + indexSize * subMesh.indexCount;
    // The writer reads vertices and indices without checking the mesh's sizes again, so a sub-mesh
    // that fails here must not become an element.
    return vertexEnd <= mesh.vertexData.GetVertexCount() && indexEnd <= mesh.indexBuffer.size() &&
           mesh.vertexData.GetDataPtr() != nullptr;
}

// Instructions ahead of the one in hand whose lines are asked for: an instruction is several
// lines of which the build reads scattered fields, and with its neighbours already in cache the
// walk waits for memory once per few instructions instead of once per line.
constexpr size_t kPrefetchInstructions = 6;

void PrefetchLinesOf(const void* first, const void* last)
{
    const auto* line = static_cast<const char*>(first);
    for (; line <= static_cast<const char*>(last); line += 64)
        __builtin_prefetch(line);
    // The steps start at `first`, which may lie in the middle of a line, and can stop short of the
    // last one. From offset 40 to offset 130 they touch 40 and 104, the first two lines, while 130
    // lies in the third.
    __builtin_prefetch(last);
}

// The lines the element build reads: bounds, colour, mesh, counts and flags, the first material
// and the first sub-mesh.
void PrefetchForElements(const CanvasInstruction& instruction)
{
    PrefetchLinesOf(&instruction.canvasBounds, &instruction.materials[0]);
    PrefetchLinesOf(&instruction.subMeshes[0].firstByte, &instruction.subMeshes[0].vertexCount);
}

// The lines the writer reads: matrix, colour and mesh, and sub-mesh `k`'s ranges.
void PrefetchForWriting(const CanvasInstruction& instruction, uint32_t k)
{
    PrefetchLinesOf(&instruction.matrix, &instruction.mesh);
    PrefetchLinesOf(&instruction.subMeshes[k].firstByte, &instruction.subMeshes[k].vertexCount);
}

// Remembers the last few answers: a range's elements mostly use a handful of materials.
struct LoadedMaterialCache
{
    static constexpr int kSize = 4;
    // Must be sorted, as IsLoaded searches it by halves, and must outlive the cache, which keeps
    // only a reference.
    const dynamic_array<int32_t>& loadedIDs;
    // 0 marks an unused entry. IsLoaded answers ID 0 before it looks here, so an unused entry is
    // never taken for a match.
    int32_t ids[kSize] = {};
    bool loaded[kSize] = {};
    int next = 0;

    explicit LoadedMaterialCache(const dynamic_array<int32_t>& sortedLoadedIDs) : loadedIDs(sortedLoadedIDs) {}

    bool IsLoaded(int32_t materialID)
    {
        if (materialID == 0)
            return false;
        for (int i = 0; i < kSize; ++i)
            if (ids[i] == materialID)
                return loaded[i];
        // Entries are replaced in turn whatever their use: with four places, the fifth different
        // material takes the place of the first.
        const int slot = next;
        next = (next + 1) % kSize;
        ids[slot] = materialID;
        loaded[slot] = std::binary_search(loadedIDs.begin(), loadedIDs.end(), materialID);
        return loaded[slot];
    }
};

// What markers and drawn elements both take from their instruction.
CanvasElement& AppendElement(CanvasElementRange& out, const CanvasInstruction& instruction)
{
    CanvasElement& element = out.elements.emplace_back();
    element.instruction = &instruction;
    // Holds only until CombineElementsJob numbers the elements of all ranges in one sequence.
    element.elementIndex = instruction.instructionIndex;
    element.canvasBounds = instruction.canvasBounds;
    return element;
}

void KeepElement(CanvasElementRange& out, const CanvasInstruction& instruction, int32_t k)
{
    const SubMesh& subMesh = instruction.subMeshes[k];
    // Indices are written as 16-bit offsets from their batch's base vertex and an element is never
    // split over batches, so one above the limit could not be drawn. It is dropped here, which
    // lets GenerateBatchesJob start a batch with any element it is given.
    if (subMesh.vertexCount > kMaxCanvasBatchVertices)
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "A canvas element of %u vertices is more than one batch holds (%u) and is not drawn.",
                      subMesh.vertexCount, kMaxCanvasBatchVertices);
        WarningString(message);
        return;
    }
    CanvasElement& element = AppendElement(out, instruction);
    element.materialID = instruction.materials[k];
    element.textureID = instruction.textureID;
    element.vertexCount = subMesh.vertexCount;
    element.indexCount = subMesh.indexCount;
    element.subMesh = uint8_t(k);
    element.alphaOnlyTexture = instruction.alphaOnlyTexture;
    element.clipping = instruction.clipping;
    element.flat = instruction.flat;
    // CombineElementsJob also reads this total as the sign that the range's bounds were grown;
    // markers leave both untouched.
    out.vertexCount += subMesh.vertexCount;
    out.indexCount += subMesh.indexCount;
    out.bounds.Encapsulate(instruction.canvasBounds.GetMin());
    out.bounds.Encapsulate(instruction.canvasBounds.GetMax());
}

void AddElementsOf(CanvasElementRange& out, const CanvasInstruction& instruction, bool screenSpace,
                   LoadedMaterialCache& materials)
{
    // Tested before the mesh, since a marker draws nothing itself. It still needs an element, to
    // hold the nested canvas's place in the drawing order.
    if (instruction.nestedMarker)
    {
        CanvasElement& element = AppendElement(out, instruction);
        element.nestedMarker = 1;
        return;
    }
    if (instruction.cull || instruction.mesh == nullptr)
        return;
    const MinMaxAABB& bounds = instruction.canvasBounds;
    // Only bounds without extent on both axes are dropped: a line with x from 5 to 5 and y from 0
    // to 10 stays.
    if (screenSpace && bounds.GetMin().x >= bounds.GetMax().x && bounds.GetMin().y >= bounds.GetMax().y)
        return;
    // Written as "not greater" so that a NaN alpha is dropped along with zero and negative ones.
    if (!(instruction.alpha > 0.0f) || !(instruction.color.a > 0.0f))
        return;
    // Keeps k inside the fixed arrays of the instruction: a count of 12 reads 8 sub-meshes and a
    // negative one reads none.
    const int32_t drawCount = std::clamp(instruction.drawCount, 0, int32_t(kMaxInstructionSubMeshes));
    for (int32_t k = 0; k < drawCount; ++k)
    {
        const SubMesh& subMesh = instruction.subMeshes[k];
        if (subMesh.vertexCount == 0 || subMesh.indexCount == 0 || !SubMeshFitsMesh(*instruction.mesh, subMesh))
            continue;
        if (!materials.IsLoaded(instruction.materials[k]))
            continue;
        KeepElement(out, instruction, k);
    }
}

// floor or ceil of v / s as a cell coordinate; NaN gives 0, huge values the int range's ends.
int64_t CellCoordinate(float value, float cellSize, bool roundUp)
{
    const double q = roundUp ? std::ceil(double(value) / cellSize) : std::floor(double(value) / cellSize);
    return SaturatingTruncate(q);
}

// Cells per axis past which the grid's cell size grows; keeps a wide element from touching an
// unbounded number of cells.
constexpr double kMaxCellsPerAxis = 1024.0;

// Takes the longer side of the bounds times `bucketSize`, then raises it to the lower limits. A
// side of 1000 with a bucket size of 0.25 and a canvas cell size of 100 gives 250. The result only
// decides, through CoversCells, which elements take part in the depth search; DepthSearchGrid
// picks the size of its own cells.
float ComputeCellSize(const MinMaxAABB& bounds, float bucketSize, float canvasCellSize)
{
    // Stays when the bounds are inverted on x or y and there is no extent to scale.
    double size = 120.0;
    double extent = 0.0;
    if (bounds.GetMin().x <= bounds.GetMax().x && bounds.GetMin().y <= bounds.GetMax().y)
    {
        extent = std::max(double(bounds.GetMax().x) - bounds.GetMin().x, double(bounds.GetMax().y) - bounds.GetMin().y);
        // Infinite bounds can subtract to NaN, which counts as no extent.
        if (!(extent == extent))
            extent = 0.0;
        size = std::trunc(std::min(extent * bucketSize, 2147483520.0));
        // An infinite extent times a bucket size of 0 is NaN, and std::min passes it on when it is
        // the first argument.
        if (!(size == size))
            size = 0.0;
    }
    size = std::max(size, double(canvasCellSize));
    // A side of 500000 makes the cell at least about 488, however small the other sizes are.
    size = std::max(size, extent / kMaxCellsPerAxis);
    if (!(size >= 1.0))
        size = 1.0;
    return float(size);
}

// Fills a batch's sheet from its first element. The texture, the alpha-only flag and the clipping
// values can stand for the whole batch because JoinsBatch lets in only elements that agree on
// them.
void WriteSheet(ShaderPropertySheet& sheet, const CanvasElement& element)
{
    // Function statics: each name is looked up on the first call and kept for all later sheets.
    static const FastPropertyName mainTex("_MainTex");
    static const FastPropertyName texelSize("_MainTex_TexelSize");
    static const FastPropertyName alphaTex("_AlphaTex");
    static const FastPropertyName sampleAdd("_TextureSampleAdd");
    static const FastPropertyName useClipRect("_UseClipRect");
    static const FastPropertyName clipRect("_ClipRect");
    const CanvasInstruction& first = *element.instruction;
    sheet.Clear(true);
    sheet.ReserveProperties(6);
    sheet.SetTextureWithID(mainTex, element.textureID, 2);
    sheet.SetVector(texelSize, first.texelSize);
    sheet.SetTextureWithID(alphaTex, first.alphaTextureID, 2);
    const float add = element.alphaOnlyTexture ? 1.0f : 0.0f;
    sheet.SetVector(sampleAdd, Vector4f(add, add, add, 0.0f));
    sheet.SetFloat(useClipRect, element.clipping ? 1.0f : 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const Rectf& r = first.clipRect;
    // The rectangle is stored as origin and size but passed on as two corners: (10, 20, 100, 50)
    // becomes (10, 20, 110, 70). Without clipping the corners are infinite, so every finite point
    // lies inside.
    sheet.SetVector(clipRect, element.clipping ? Vector4f(r.x, r.y, r.x + r.width, r.y + r.height)
                                               : Vector4f(-inf, -inf, inf, inf));
}

// Near equality does not carry over from pair to pair, so JoinsBatch compares with the batch's
// first element and small differences cannot add up along a batch. A NaN component makes the
// rectangles differ.
bool SameClipRect(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.width - b.width) <= 1e-6f &&
           std::fabs(a.height - b.height) <= 1e-6f;
}

// Depth is not compared: elements that follow each other in sorted order join even across depths,
// since the index order inside the batch still draws the lower one first.
bool JoinsBatch(const CanvasElement& first, const CanvasElement& element)
{
    if (element.nestedMarker || element.materialID != first.materialID || element.clipping != first.clipping ||
        element.textureID != first.textureID || element.alphaOnlyTexture != first.alphaOnlyTexture)
        return false;
    return !first.clipping || SameClipRect(first.instruction->clipRect, element.instruction->clipRect);
}

float ToLinear(float value, bool linear) { return linear ? GammaToLinearSpace(value) : value; }

// Each colour is converted to linear before the product, as multiplying gamma values first would
// give another result. Alpha is never converted: 0.5 of the canvas, 0.8 of the colour and an
// instruction alpha of 0.5 give 0.2.
ColorRGBAf RecordColor(const CanvasBatchJobData& job, const CanvasInstruction& instruction)
{
    const ColorRGBAf& canvas = job.canvasColor;
    const ColorRGBAf& color = instruction.color;
    const bool linear = job.linearColorSpace;
    return ColorRGBAf(ToLinear(canvas.r, linear) * ToLinear(color.r, linear),
                      ToLinear(canvas.g, linear) * ToLinear(color.g, linear),
                      ToLinear(canvas.b, linear) * ToLinear(color.b, linear), canvas.a * color.a * instruction.alpha);
}

ShaderPropertySheet* TakeSheet(CanvasBatch& batch)
{
    // With fewer than two references the batch is the sheet's only holder and it can be rewritten
    // in place. Otherwise another holder may still read the old values, so the batch lets go of
    // that sheet and takes a new one.
    if (batch.sheet != nullptr && batch.sheet->GetRefCount() < 2)
        return batch.sheet;
    if (batch.sheet != nullptr)
        batch.sheet->Release();
    batch.sheet = VORUN_NEW(ShaderPropertySheet, MemLabelId(kMemShader))(MemLabelId(kMemShader));
    return batch.sheet;
}

// Where a mesh channel's values of a record's first vertex are, with the stride to the next; no
// pointer when the channel is absent or not of the kind the writer reads.
struct ChannelSource
{
    const uint8_t* pointer = nullptr;
    uint32_t stride = 0;
};

// Accepts a channel with more than `count` floats, whose extra ones the stride steps over:
// four-float coordinates serve as two. With fewer floats, or another format, the writer falls back
// to its default for the channel.
ChannelSource FloatChannel(const VertexData& data, int channel, uint32_t firstVertex, int count)
{
    if (!data.HasChannel(channel))
        return {};
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != kVertexFormatFloat32 || info.GetDimension() < count)
        return {};
    const StrideIterator it = data.MakeStrideIterator(channel, firstVertex);
    return it.pointer != nullptr ? ChannelSource{it.pointer, it.stride} : ChannelSource{};
}

// A four-byte colour channel is read as it is, a float one converted to bytes; anything else is
// white (no pointer).
ChannelSource ColorChannel(const VertexData& data, uint32_t firstVertex, bool& floats)
{
    // Set before the early returns, so the caller never keeps the answer of an earlier mesh.
    floats = false;
    if (!data.HasChannel(kVertexChannelColor))
        return {};
    const ChannelInfo& info = data.GetChannel(kVertexChannelColor);
    const StrideIterator it = data.MakeStrideIterator(kVertexChannelColor, firstVertex);
    if (it.pointer == nullptr || info.GetDimension() < 4)
        return {};
    if (info.format == kVertexFormatFloat32)
        floats = true;
    else if (info.format != kVertexFormatColor && info.format != kVertexFormatUNorm8)
        return {};
    return {it.pointer, it.stride};
}

// `color` comes from RecordColor and is already linear when `linear` is set, so only the source is
// converted here. Without conversion a source of 128 and a factor of 0.5 give about 64.
void ShadeColor(const uint8_t source[4], const ColorRGBAf& color, bool linear, uint8_t* out)
{
    const float channels[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i)
        out[i] = NormalizedFloatToByte(ToLinear(source[i] / 255.0f, linear) * channels[i]);
    out[3] = NormalizedFloatToByte(source[3] / 255.0f * color.a);
}

// The channels of a sub-mesh's first vertex, looked up once for every record drawing it.
struct VertexSources
{
    const SharedMeshData* mesh = nullptr;
    uint32_t firstVertex = 0;
    ChannelSource position, normal, tangent, colors;
    ChannelSource coordinates[4];
    bool floatColors = false;
};

// Writes records one after the other, keeping what consecutive records share: the channel
// lookups of the same sub-mesh and the shaded colour of vertices without colours.
class GeometryWriter
{
  public:
    // Keeps a reference, so the job must outlive the writer. WriteRecords makes one writer per
    // range, so the cached values below are never shared between threads.
    explicit GeometryWriter(const CanvasBatchJobData& job) : m_Job(job) {}

    void WriteVertices(const CanvasInstruction& instruction, const SubMesh& subMesh, uint8_t* destination);

  private:
    const VertexSources& SourcesFor(const SharedMeshData& mesh, uint32_t firstVertex);
    const uint8_t* WhiteFor(const CanvasInstruction& instruction);

    const CanvasBatchJobData& m_Job;
    VertexSources m_Sources;
    ColorRGBAf m_WhiteColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_WhiteAlpha = 0.0f;
    // Without it the starting zeros of the colour and alpha above could match an instruction
    // before m_White was shaded.
    bool m_HasWhite = false;
    uint8_t m_White[4] = {};
};

// The mesh and first vertex are the whole key, because the channel flags stay the same for the
// writer's job. The returned reference is overwritten by the next call for another sub-mesh.
const VertexSources& GeometryWriter::SourcesFor(const SharedMeshData& mesh, uint32_t first)
{
    if (m_Sources.mesh == &mesh && m_Sources.firstVertex == first)
        return m_Sources;
    const VertexData& data = mesh.vertexData;
    // Bits 1, 2 and 4 ask for coordinate sets 1 to 3, 8 for normals and 16 for tangents.
    // WriteVertices tests the same bits, so the two must be changed together.
    const uint32_t flags = m_Job.settings.channelFlags;
    // Drops the previous sub-mesh's pointers; a channel this mesh lacks would otherwise go on
    // reading the other mesh.
    m_Sources = VertexSources{};
    m_Sources.mesh = &mesh;
    m_Sources.firstVertex = first;
    m_Sources.position = FloatChannel(data, kVertexChannelPosition, first, 3);
    if (flags & 8)
        m_Sources.normal = FloatChannel(data, kVertexChannelNormal, first, 3);
    if (flags & 16)
        m_Sources.tangent = FloatChannel(data, kVertexChannelTangent, first, 4);
    m_Sources.colors = ColorChannel(data, first, m_Sources.floatColors);
    const bool coordinateSets[4] = {true, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    for (int set = 0; set < 4; ++set)
        if (coordinateSets[set])
            m_Sources.coordinates[set] = FloatChannel(data, kVertexChannelTexCoord0 + set, first, 2);
    return m_Sources;
}

const uint8_t* GeometryWriter::WhiteFor(const CanvasInstruction& instruction)
{
    const ColorRGBAf& c = instruction.color;
    // Compared by bits, which costs at most a needless shading when 0.0 meets -0.0. The canvas
    // colour is no part of the key, as it belongs to the job and not to the instruction.
    if (m_HasWhite && std::memcmp(&m_WhiteColor, &c, sizeof(c)) == 0 &&
        std::memcmp(&m_WhiteAlpha, &instruction.alpha, sizeof(float)) == 0)
        return m_White;
    m_HasWhite = true;
    m_WhiteColor = c;
    m_WhiteAlpha = instruction.alpha;
    const uint8_t white[4] = {255, 255, 255, 255};
    ShadeColor(white, RecordColor(m_Job, instruction), m_Job.linearColorSpace, m_White);
    return m_White;
}

// Writes each vertex as position (12 bytes), normal (12), tangent (16), colour (4) and coordinate
// sets (8 each), leaving out what the flags do not ask for. With no flags that is 24 bytes, with
// flags 1 and 8 it is 44. The job's stride must agree with this sum, since each vertex starts one
// stride after the last.
void GeometryWriter::WriteVertices(const CanvasInstruction& instruction, const SubMesh& subMesh, uint8_t* destination)
{
    const VertexSources& sources = SourcesFor(*instruction.mesh, subMesh.firstVertex);
    const Matrix4x4f& m = instruction.matrix;
    const uint32_t flags = m_Job.settings.channelFlags;
    const uint32_t stride = m_Job.stride;
    const bool linear = m_Job.linearColorSpace;
    const ChannelSource& position = sources.position;
    const ChannelSource& normal = sources.normal;
    const ChannelSource& tangent = sources.tangent;
    const ChannelSource& colors = sources.colors;
    const bool floatColors = sources.floatColors;
    const ChannelSource* coordinates = sources.coordinates;
    const bool coordinateSets[4] = {true, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    // Either the mesh has colours and each vertex is shaded with `color`, or it has none and all
    // vertices copy the same four white bytes. Only the value needed is worked out.
    const uint8_t* white = colors.pointer == nullptr ? WhiteFor(instruction) : nullptr;
    const ColorRGBAf color = colors.pointer != nullptr ? RecordColor(m_Job, instruction) : ColorRGBAf(0, 0, 0, 0);
    for (uint32_t v = 0; v < subMesh.vertexCount; ++v)
    {
        uint8_t* out = destination + size_t(v) * stride;
        float p[3] = {0.0f, 0.0f, 0.0f};
        // Copied byte by byte, as the mesh's data need not be aligned for floats. Without a
        // position channel every vertex lands where the matrix takes the origin.
        if (position.pointer != nullptr)
            std::memcpy(p, position.pointer + size_t(v) * position.stride, sizeof(p));
        const Vector3f point = m.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
        std::memcpy(out, &point, 12);
        out += 12;
        if (flags & 8)
        {
            // Written as it stands when the mesh has no normals; the matrix is applied only to
            // normals that were read.
            Vector3f n(0.0f, 0.0f, -1.0f);
            if (normal.pointer != nullptr)
            {
                float f[3];
                std::memcpy(f, normal.pointer + size_t(v) * normal.stride, sizeof(f));
                n = m.MultiplyVector3(Vector3f(f[0], f[1], f[2]));
            }
            std::memcpy(out, &n, 12);
            out += 12;
        }
        if (flags & 16)
        {
            float t[4] = {1.0f, 0.0f, 0.0f, -1.0f};
            if (tangent.pointer != nullptr)
            {
                std::memcpy(t, tangent.pointer + size_t(v) * tangent.stride, sizeof(t));
                // Only the first three components go through the matrix; the fourth is written as
                // the mesh has it.
                const Vector3f r = m.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                t[0] = r.x;
                t[1] = r.y;
                t[2] = r.z;
            }
            std::memcpy(out, t, 16);
            out += 16;
        }
        if (colors.pointer == nullptr)
            std::memcpy(out, white, 4);
        else
        {
            uint8_t source[4];
            const uint8_t* at = colors.pointer + size_t(v) * colors.stride;
            // Float colours become bytes before shading, so both kinds of colour channel go
            // through the same ShadeColor.
            if (floatColors)
            {
                float c[4];
                std::memcpy(c, at, sizeof(c));
                for (int i = 0; i < 4; ++i)
                    source[i] = NormalizedFloatToByte(c[i]);
            }
            else
                std::memcpy(source, at, 4);
            ShadeColor(source, color, linear, out);
        }
        out += 4;
        for (int set = 0; set < 4; ++set)
        {
            // A set that was not asked for takes no room in the vertex, while one asked for but
            // absent from the mesh is written as (0, 0) to keep the layout.
            if (!coordinateSets[set])
                continue;
            float uv[2] = {0.0f, 0.0f};
            if (coordinates[set].pointer != nullptr)
                std::memcpy(uv, coordinates[set].pointer + size_t(v) * coordinates[set].stride, sizeof(uv));
            std::memcpy(out, uv, 8);
            out += 8;
        }
    }
}

// Turns mesh indices into indices relative to the batch's base vertex, `offset` being the record's
// first vertex within the batch. For a sub-mesh of 4 vertices from 100 and an offset of 8, index
// 102 becomes 10, and index 300, which lies outside, becomes 8.
void WriteIndices(const SharedMeshData& mesh, const SubMesh& subMesh, uint32_t offset, uint16_t* destination)
{
    const uint8_t* source = mesh.indexBuffer.data() + subMesh.firstByte;
    const uint32_t firstVertex = subMesh.firstVertex;
    const uint32_t vertexCount = subMesh.vertexCount;
    // An index outside its sub-mesh's vertices points at the sub-mesh's first vertex.
    auto place = [&](uint32_t index)
    {
        // Wraps around when the index is below the first vertex; the first half of the test below
        // catches that case.
        uint32_t relative = index - firstVertex;
        if (index < firstVertex || relative >= vertexCount)
            relative = 0;
        // The cast loses nothing as long as kMaxCanvasBatchVertices stays within the 16-bit range,
        // since GenerateBatchesJob keeps a batch's vertices to that limit.
        return uint16_t(offset + relative);
    };
    if (mesh.indexFormat == 1)
    {
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        {
            uint32_t index;
            // `firstByte` need not be a multiple of the index size, so the index is copied out
            // rather than read through a cast pointer.
            std::memcpy(&index, source + size_t(i) * 4, 4);
            destination[i] = place(index);
        }
        return;
    }
    for (uint32_t i = 0; i < subMesh.indexCount; ++i)
    {
        uint16_t index;
        std::memcpy(&index, source + size_t(i) * 2, 2);
        destination[i] = place(index);
    }
}

// Records per parallel writing job: a quad's record writes about a hundred bytes, and fewer than
// this are written sooner by the geometry job alone than handed to other workers.
constexpr int32_t kMinRecordsPerWriteJob = 512;

// One rectangle in one cell of the depth search grid, linked to the cell's entry before it.
// What batch compatibility compares, kept with the entry so the scan reads one array.
struct DepthGridEntry
{
    float minX, minY, maxX, maxY;
    int32_t depth;
    // Index of the next older entry in the same cell, or -1 at the end. It is an index because the
    // entry array may move as it grows.
    int32_t next;
    int32_t materialID;
    int32_t textureID;
    // Needed for the clip rectangles, which are compared only when everything else matches. The
    // element arrays must not grow while the grid is in use.
    const CanvasElement* element;
    uint8_t alphaOnlyTexture;
    uint8_t clipping;
};

// Whether the element covers at least one cell of size s (floor(min / s) < ceil(max / s) on both
// axes, as cell coordinates): only those take part in the depth grid.
bool CoversCells(const MinMaxAABB& box, float cellSize)
{
    const Vector3f& lo = box.GetMin();
    const Vector3f& hi = box.GetMax();
    // Apart on both axes, well inside the coordinates' range and a finite cell (an infinite one,
    // from infinite bounds, takes every finite coordinate to cell 0): true without dividing.
    constexpr float kPlain = 1.0e9f;
    if (lo.x < hi.x && lo.y < hi.y && lo.x > -kPlain && lo.y > -kPlain && hi.x < kPlain && hi.y < kPlain &&
        cellSize >= 1.0f && cellSize <= kPlain * kPlain)
        return true;
    // With cells of 120, a box of no width at x = 240 gives 2 and 2 and covers nothing, while at x
    // = 250 it gives 2 and 3 and covers a cell.
    return CellCoordinate(lo.x, cellSize, false) < CellCoordinate(hi.x, cellSize, true) &&
           CellCoordinate(lo.y, cellSize, false) < CellCoordinate(hi.y, cellSize, true);
}

// A uniform grid over the grid elements' finite extent, its cells about the elements' mean size,
// so a cell holds few entries. Two elements that overlap share a cell: both are placed by the
// same monotone, clamped mapping of their coordinates. Entries of a cell are linked newest first,
// and entries before `epochStart` (from before the last sequential run) count as gone.
class DepthSearchGrid
{
  public:
    DepthSearchGrid(CanvasElementRange* ranges, int32_t rangeCount, size_t count)
    {
        float minX = std::numeric_limits<float>::infinity(), minY = minX;
        float maxX = -minX, maxY = -minX;
        double sizeSum = 0.0;
        size_t sized = 0;
        for (int32_t r = 0; r < rangeCount; ++r)
        {
            for (const CanvasElement& element : ranges[r].elements)
            {
                // These never enter the grid: AssignDepthsAndSort gives them a depth of their own.
                if (!element.flat || element.nestedMarker)
                    continue;
                const Vector3f& lo = element.canvasBounds.GetMin();
                const Vector3f& hi = element.canvasBounds.GetMax();
                // One infinite bound would make the extent infinite and the cells useless. Such an
                // element can still be placed, as its coordinates are clamped to the edge cells.
                if (!(std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y)))
                    continue;
                // Both corners count towards both ends, because a box may be inverted on an axis.
                minX = std::min({minX, lo.x, hi.x});
                minY = std::min({minY, lo.y, hi.y});
                maxX = std::max({maxX, lo.x, hi.x});
                maxY = std::max({maxY, lo.y, hi.y});
                sizeSum += std::max(std::fabs(double(hi.x) - lo.x), std::fabs(double(hi.y) - lo.y));
                ++sized;
            }
        }
        // Nothing finite to measure: the extent becomes a single point, which gives a grid of one
        // cell.
        if (sized == 0)
        {
            minX = minY = maxX = maxY = 0.0f;
            sized = 1;
        }
        const double width = double(maxX) - minX;
        const double height = double(maxY) - minY;
        const double maxCells = 2.0 * double(count) + 16.0;
        double cell = 2.0 * sizeSum / double(sized);
        // The cell grows until the grid holds a number of cells in proportion to the elements. 100
        // elements of size 50 over 1000 by 1000 have room for 216 cells; twice the mean size is
        // 100, the area asks for about 68, so the cell is 100 and the grid 11 by 11. The last term
        // keeps the division below from meeting zero when all elements are points.
        cell = std::max({cell, width / maxCells, height / maxCells, std::sqrt(width * height / maxCells), 1e-3});
        m_OriginX = minX;
        m_OriginY = minY;
        m_Scale = float(1.0 / cell);
        m_Width = int32_t(std::min(width / cell, maxCells)) + 1;
        m_Height = int32_t(std::min(height / cell, maxCells)) + 1;
        m_Heads.resize_initialized(size_t(m_Width) * size_t(m_Height), -1);
        // Left unset because a cell's top is read only after its head has shown that the cell
        // holds a current entry.
        m_Tops.resize_uninitialized(m_Heads.size());
        // An element no longer than a cell touches at most two columns and two rows, hence four
        // entries each; larger ones make the array grow.
        m_Entries.reserve(count * 4);
    }

    // Forgets every entry.
    void Clear() { m_EpochStart = int32_t(m_Entries.size()); }

    // max over earlier overlapping entries of (depth + 1 when not batch-compatible); 0 for none.
    // Then enters the element with that depth.
    int32_t Place(const CanvasElement& element)
    {
        const Vector3f& lo = element.canvasBounds.GetMin();
        const Vector3f& hi = element.canvasBounds.GetMax();
        // A NaN bound overlaps nothing, either way.
        if (lo.x != lo.x || lo.y != lo.y || hi.x != hi.x || hi.y != hi.y)
            return 0;
        const int32_t x0 = Column(std::min(lo.x, hi.x)), x1 = Column(std::max(lo.x, hi.x));
        const int32_t y0 = Row(std::min(lo.y, hi.y)), y1 = Row(std::max(lo.y, hi.y));
        int32_t depth = 0;
        for (int32_t y = y0; y <= y1; ++y)
        {
            for (int32_t x = x0; x <= x1; ++x)
            {
                const size_t cell = size_t(y) * size_t(m_Width) + size_t(x);
                // No entry in the cell can raise the depth once the top is no higher: with a depth
                // of 3 reached and the highest entry at 2, the best the cell could give is 3
                // again. This saves most walks through crowded cells.
                if (m_Heads[cell] < m_EpochStart || m_Tops[cell] <= depth)
                    continue;
                for (int32_t e = m_Heads[cell]; e >= m_EpochStart; e = m_Entries[e].next)
                {
                    // Without branches on the data: which entries overlap and match is unpredictable.
                    const DepthGridEntry& other = m_Entries[e];
                    // The four-lane test of the rectangle pairs, lane by lane.
                    const bool overlaps =
                        (hi.x > other.minX) & (hi.y > other.minY) & (other.maxX > lo.x) & (other.maxY > lo.y);
                    int32_t differs =
                        (other.materialID != element.materialID) | (other.textureID != element.textureID) |
                        (other.alphaOnlyTexture != element.alphaOnlyTexture) | (other.clipping != element.clipping);
                    if (element.clipping && overlaps && !differs)
                        differs = CompareElementsForBatching(*other.element, element);
                    // An image at depth 0 with text over it puts the text at 1. A second image of
                    // the first one's material gets 2 where it overlaps the text, but stays at 0
                    // where it overlaps only the first image and can share its batch.
                    depth = std::max(depth, overlaps ? other.depth + differs : 0);
                }
            }
        }
        // Entered only after the whole search, or an element that spans several cells would meet
        // its own entry.
        for (int32_t y = y0; y <= y1; ++y)
        {
            for (int32_t x = x0; x <= x1; ++x)
            {
                const size_t cell = size_t(y) * size_t(m_Width) + size_t(x);
                const bool empty = m_Heads[cell] < m_EpochStart;
                // In an empty cell the old head belongs to a cleared epoch, so the new entry ends
                // the chain with -1 instead of linking to it.
                m_Entries.push_back(DepthGridEntry{lo.x, lo.y, hi.x, hi.y, depth, empty ? -1 : m_Heads[cell],
                                                   element.materialID, element.textureID, &element,
                                                   element.alphaOnlyTexture, element.clipping});
                m_Heads[cell] = int32_t(m_Entries.size() - 1);
                m_Tops[cell] = empty ? depth + 1 : std::max(m_Tops[cell], depth + 1);
            }
        }
        return depth;
    }

  private:
    // The clamp comes before the conversion, so coordinates outside the measured extent, infinite
    // ones included, fall into the first or last cell.
    static int32_t Clamped(float value, float limit) { return SaturatingTruncate(std::clamp(value, 0.0f, limit)); }
    int32_t Column(float x) const { return Clamped((x - m_OriginX) * m_Scale, float(m_Width - 1)); }
    int32_t Row(float y) const { return Clamped((y - m_OriginY) * m_Scale, float(m_Height - 1)); }

    float m_OriginX = 0.0f;
    float m_OriginY = 0.0f;
    float m_Scale = 1.0f;
    int32_t m_Width = 1;
    int32_t m_Height = 1;
    // Entries below this index are gone. Raising it empties all cells at once without a pass over
    // the heads, which is why heads are compared with it and not with -1.
    int32_t m_EpochStart = 0;
    dynamic_array<int32_t> m_Heads{kMemTempJobAlloc};
    // One more than the highest depth entered in the cell since it was last empty.
    dynamic_array<int32_t> m_Tops{kMemTempJobAlloc};
    dynamic_array<DepthGridEntry> m_Entries{kMemTempJobAlloc};
};

bool SortsBefore(const CanvasSortKey& x, const CanvasSortKey& y)
{
    if (x.materialID != y.materialID)
        return x.materialID < y.materialID;
    // Compared as unsigned, so negative texture IDs sort after positive ones: -1 counts as
    // 4294967295. Depth is left out because only keys of one depth are compared.
    return uint32_t(x.textureID) < uint32_t(y.textureID);
}
} // namespace

// Returns 0 when the two can share a batch and 1 when they cannot, a number that DepthSearchGrid
// adds to the depth. Only the second argument is tested for being flat and no marker, so the order
// of the arguments matters.
int CompareElementsForBatching(const CanvasElement& other, const CanvasElement& element)
{
    if (&other == &element)
        return 0;
    if (!element.flat || element.nestedMarker || other.materialID != element.materialID ||
        other.clipping != element.clipping || other.textureID != element.textureID ||
        other.alphaOnlyTexture != element.alphaOnlyTexture)
        return 1;
    return element.clipping && !SameClipRect(other.instruction->clipRect, element.instruction->clipRect) ? 1 : 0;
}

// Gathers the material IDs in use, sorts them and keeps those whose object can be found. The
// output stays sorted, which LoadedMaterialCache relies on, and the element ranges then read it
// without looking up objects themselves.
void CollectLoadedMaterials(const CanvasInstruction* instructions, uint32_t count, dynamic_array<int32_t>& loadedIDs)
{
    loadedIDs.resize_uninitialized(0);
    int32_t lastSeen = 0;
    dynamic_array<int32_t> seen(kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i + kPrefetchInstructions < count)
            PrefetchLinesOf(&instructions[i + kPrefetchInstructions].drawCount,
                            &instructions[i + kPrefetchInstructions].materials[0]);
        const CanvasInstruction& instruction = instructions[i];
        const int32_t drawCount = std::clamp(instruction.drawCount, 0, int32_t(kMaxInstructionSubMeshes));
        for (int32_t k = 0; k < drawCount; ++k)
        {
            const int32_t id = instruction.materials[k];
            // Skips repeats in a row to keep the sort short; std::unique removes the rest. IDs 5,
            // 5, 7, 5 are stored as 5, 7, 5 and end as 5, 7.
            if (id != 0 && id != lastSeen)
                seen.push_back(id);
            lastSeen = id;
        }
    }
    std::sort(seen.begin(), seen.end());
    const auto end = std::unique(seen.begin(), seen.end());
    for (auto it = seen.begin(); it != end; ++it)
        if (Object::IDToPointerThreadSafe(*it, kIDToPointerLocked) != nullptr)
            loadedIDs.push_back(*it);
}

// Each range writes only to its own output and has its own material cache, so ranges can run side
// by side. Elements keep the instructions' order, which the depth search takes as the drawing
// order.
void BuildElements(CanvasBatchJobData& job, uint32_t rangeIndex)
{
    const JobRange& range = job.ranges[rangeIndex];
    CanvasElementRange& out = job.rangeOutputs[rangeIndex];
    // Room for one element per instruction; an instruction with several sub-meshes can add more.
    out.elements.reserve(range.itemCount);
    LoadedMaterialCache materials(job.loadedMaterials);
    const size_t end = range.startIndex + range.itemCount;
    for (size_t i = range.startIndex; i < end; ++i)
    {
        if (i + kPrefetchInstructions < end)
            PrefetchForElements(job.instructions[i + kPrefetchInstructions]);
        AddElementsOf(out, job.instructions[i], job.settings.screenSpace, materials);
    }
}

// Runs once all ranges are built. It goes through them in order, so the element numbers continue
// from one range to the next, and it joins their bounds for ComputeCellSize.
void CombineElementsJob(void* data)
{
    auto& job = *static_cast<CanvasBatchJobData*>(data);
    int32_t index = 0;
    for (int32_t r = 0; r < job.rangeCount; ++r)
    {
        CanvasElementRange& range = job.rangeOutputs[r];
        for (CanvasElement& element : range.elements)
            element.elementIndex = index++;
        // A range with no drawn element never grew its bounds, so they must not enter the union.
        if (range.vertexCount == 0)
            continue;
        if (job.rangeCount == 1)
            job.bounds = range.bounds;
        else
        {
            job.bounds.Encapsulate(range.bounds.GetMin());
            job.bounds.Encapsulate(range.bounds.GetMax());
        }
    }
}

void AssignDepthsAndSort(CanvasElementRange* ranges, int32_t rangeCount, dynamic_array<CanvasSortKey>& sorted,
                         const MinMaxAABB& bounds, float bucketSize, float canvasCellSize)
{
    size_t count = 0;
    for (int32_t r = 0; r < rangeCount; ++r)
        count += ranges[r].elements.size();
    const float cellSize = ComputeCellSize(bounds, bucketSize, canvasCellSize);
    DepthSearchGrid grid(ranges, rangeCount, count);
    int32_t maxDepth = 0;
    int32_t base = 0;
    bool inSequentialRun = false;
    for (int32_t r = 0; r < rangeCount; ++r)
    {
        for (CanvasElement& element : ranges[r].elements)
        {
            if (!element.flat || element.nestedMarker)
            {
                // Such an element goes above everything before it, and everything after goes above
                // it. After flat elements at depths 0 and 1 a marker gets 2 and the next flat
                // element starts from 3.
                element.depth = ++maxDepth;
                inSequentialRun = true;
                continue;
            }
            if (inSequentialRun)
            {
                // The new base already lifts later elements above all earlier ones, so the old
                // entries have nothing more to say. Doing this at the first flat element clears
                // once for a whole run of markers.
                grid.Clear();
                base = maxDepth + 1;
                inSequentialRun = false;
            }
            // An element that covers no cell takes the base depth and is not entered, so it lifts
            // no later element either.
            const int32_t gridDepth = CoversCells(element.canvasBounds, cellSize) ? grid.Place(element) : 0;
            element.depth = gridDepth + base;
            maxDepth = std::max(maxDepth, element.depth);
        }
    }
    // Depths are small and dense: count the keys out, keeping element order within a depth, then
    // order each depth's keys by material and texture (stably, so by element index after).
    // Whether a depth already is in that order is seen while its keys are placed, from the one
    // placed before, so the sorted keys are not read again to find out.
    dynamic_array<uint32_t> starts(kMemTempJobAlloc);
    // One place more than there are depths, so that the end of the last depth can be read as the
    // start of the next.
    starts.resize_initialized(size_t(maxDepth) + 2, 0);
    for (int32_t r = 0; r < rangeCount; ++r)
        for (const CanvasElement& element : ranges[r].elements)
            ++starts[size_t(element.depth) + 1];
    // Turns counts into first places: depths 0, 0, 2, 1 are counted as 0, 2, 1, 1 and become 0, 2,
    // 3, 4, so depth 1 starts at place 2 and depth 2 at place 3.
    for (size_t d = 1; d < starts.size(); ++d)
        starts[d] += starts[d - 1];
    dynamic_array<uint32_t> depthStarts(kMemTempJobAlloc);
    // Copied because placing the keys moves `starts` on, while the sort below still needs each
    // depth's first place.
    depthStarts.assign(starts.begin(), starts.end());
    dynamic_array<uint8_t> unordered(kMemTempJobAlloc);
    unordered.resize_initialized(size_t(maxDepth) + 1, 0);
    sorted.resize_uninitialized(count);
    for (int32_t r = 0; r < rangeCount; ++r)
    {
        for (const CanvasElement& element : ranges[r].elements)
        {
            const size_t depth = size_t(element.depth);
            const uint32_t at = starts[depth]++;
            const CanvasSortKey key{&element, element.depth, element.materialID, element.textureID};
            // The first test keeps the comparison inside the depth, as the place before its first
            // key belongs to a lower depth.
            if (at > depthStarts[depth] && SortsBefore(key, sorted[at - 1]))
                unordered[depth] = 1;
            sorted[at] = key;
        }
    }
    for (size_t d = 0; d < unordered.size(); ++d)
        if (unordered[d])
            std::stable_sort(sorted.begin() + depthStarts[d], sorted.begin() + depthStarts[d + 1], SortsBefore);
}

void SortElementsJob(void* data)
{
    auto& job = *static_cast<CanvasBatchJobData*>(data);
    AssignDepthsAndSort(job.rangeOutputs, job.rangeCount, job.sorted, job.bounds, job.settings.bucketSize,
                        job.settings.canvasCellSize);
}

// Walks the sorted elements once: a run lasts while the material stays the same, a batch while
// JoinsBatch and the size limits hold, and each element becomes one record. Positions in the
// buffers are handed out here, so the writing can later be done in any order.
void GenerateBatchesJob(void* data)
{
    auto& job = *static_cast<CanvasBatchJobData*>(data);
    CanvasBatchOutput& output = *job.output;
    const dynamic_array<CanvasSortKey>& sorted = job.sorted;
    // The element at sorted place `at`.
    auto placed = [&](size_t at) -> const CanvasElement& { return *sorted[at].element; };
    MinMaxAABB& bounds = output.Bounds();
    uint32_t vertices = 0;
    uint32_t indices = 0;
    job.records.reserve(sorted.size());
    size_t next = 0;
    // Geometry that would not fit the buffers sized from the canvas totals is left out.
    auto fitsBuffers = [&](const CanvasElement& e)
    {
        // Summed in 64 bits, so the test cannot wrap and let through an element that is too large.
        return uint64_t(vertices) + e.vertexCount <= job.settings.vertexTotal &&
               uint64_t(indices) + e.indexCount <= job.settings.indexTotal;
    };
    while (next < sorted.size())
    {
        if (placed(next).nestedMarker)
        {
            // A marker becomes a run of its own without batches and ends the run before it.
            output.Runs().emplace_back().nestedCanvas = 1;
            ++next;
            continue;
        }
        CanvasDrawRun& run = output.Runs().emplace_back();
        run.materialID = uint32_t(placed(next).materialID);
        run.firstBatch = output.UsedBatchCount();
        while (next < sorted.size() && !placed(next).nestedMarker &&
               uint32_t(placed(next).materialID) == run.materialID)
        {
            if (!fitsBuffers(placed(next)))
            {
                ++next;
                continue;
            }
            // Batches already in the list are used again together with their sheets; the list
            // grows only when all of them are taken.
            if (output.UsedBatchCount() == output.Batches().size())
                output.Batches().emplace_back();
            CanvasBatch& batch = output.Batches()[output.UsedBatchCount()];
            ++output.UsedBatchCount();
            ++run.batchCount;
            const CanvasElement& first = placed(next);
            WriteSheet(*TakeSheet(batch), first);
            const uint32_t baseVertex = vertices;
            const uint32_t firstIndex = indices;
            batch.range = GfxDrawRange{};
            batch.range.topology = 0;
            // In bytes, at two bytes per index.
            batch.range.firstIndexByte = 2 * indices;
            batch.range.baseVertex = int32_t(baseVertex);
            // The first element needs no test here: it was found to fit the buffers, and
            // KeepElement let through none larger than a batch.
            do
            {
                const CanvasElement& element = placed(next);
                CanvasDrawRecord& record = job.records.emplace_back();
                record.instruction = element.instruction;
                record.subMesh = element.subMesh;
                record.baseVertex = baseVertex;
                // Counted from the start of the buffer, while `baseVertex` is the batch's start.
                // In a batch from vertex 40, two quads lie at 40 and 44, and their indices are
                // offset by 0 and 4.
                record.vertexPosition = vertices;
                record.indexPosition = indices;
                vertices += element.vertexCount;
                indices += element.indexCount;
                bounds.Encapsulate(element.canvasBounds.GetMin());
                bounds.Encapsulate(element.canvasBounds.GetMax());
                ++next;
            } while (next < sorted.size() && JoinsBatch(first, placed(next)) &&
                     vertices - baseVertex + placed(next).vertexCount <= kMaxCanvasBatchVertices &&
                     fitsBuffers(placed(next)));
            batch.range.indexCount = indices - firstIndex;
            batch.range.vertexCount = vertices - baseVertex;
        }
    }
    // The keys point into the elements, so they go first. Records hold the instruction itself and
    // a sub-mesh number, so they outlast both.
    job.sorted.clear_dealloc();
    for (int32_t r = 0; r < job.rangeCount; ++r)
        job.rangeOutputs[r].elements.clear_dealloc();
}

// The order is fixed: the sort needs the joined bounds, and the batches need the sorted keys and
// free them together with the elements.
void PrepareBatches(CanvasBatchJobData& job)
{
    CombineElementsJob(&job);
    SortElementsJob(&job);
    GenerateBatchesJob(&job);
}

// Ranges may run at the same time, because each record has its own stretch of the vertex and index
// buffers and the job is only read.
void WriteRecords(const CanvasBatchJobData& job, uint32_t rangeIndex)
{
    const GeometryJobOutput& out = job.geometry.output;
    auto* vertices = static_cast<uint8_t*>(out.vertexData);
    auto* indices = static_cast<uint16_t*>(out.indexData);
    const JobRange& range = job.writeRanges[rangeIndex];
    GeometryWriter writer(job);
    const size_t end = range.startIndex + range.itemCount;
    for (size_t r = range.startIndex; r < end; ++r)
    {
        if (r + kPrefetchInstructions < end)
        {
            const CanvasDrawRecord& ahead = job.records[r + kPrefetchInstructions];
            PrefetchForWriting(*ahead.instruction, ahead.subMesh);
        }
        const CanvasDrawRecord& record = job.records[r];
        const CanvasInstruction& instruction = *record.instruction;
        const SubMesh& subMesh = instruction.subMeshes[record.subMesh];
        const uint64_t vertexEnd = (uint64_t(record.vertexPosition) + subMesh.vertexCount) * job.stride;
        const uint64_t indexEnd = (uint64_t(record.indexPosition) + subMesh.indexCount) * 2;
        // Checked against the sizes of the buffers actually given, which are not taken to match
        // the totals. A record that does not fit is passed over whole.
        if (vertexEnd > uint64_t(out.vertexSize) || indexEnd > uint64_t(out.indexSize))
            continue;
        writer.WriteVertices(instruction, subMesh, vertices + size_t(record.vertexPosition) * job.stride);
        WriteIndices(*instruction.mesh, subMesh, record.vertexPosition - record.baseVertex,
                     indices + record.indexPosition);
    }
}

void WriteAllRecords(CanvasBatchJobData& job)
{
    // Asks for a single range and writes it on the calling thread; when the split yields no range,
    // nothing is written.
    if (SplitIntoJobRanges(job.writeRanges, int32_t(job.records.size()), 1) == 1)
        WriteRecords(job, 0);
}

void BuildElementsJob(void* data, uint32_t rangeIndex)
{
    VORUN_ASSERT_RUNNING_JOB();
    BuildElements(*static_cast<CanvasBatchJobData*>(data), rangeIndex);
}

void PrepareBatchesJob(void* data)
{
    VORUN_ASSERT_RUNNING_JOB();
    PrepareBatches(*static_cast<CanvasBatchJobData*>(data));
}

void WriteRecordsJob(void* data, uint32_t rangeIndex)
{
    VORUN_ASSERT_RUNNING_JOB();
    WriteRecords(*static_cast<const CanvasBatchJobData*>(data), rangeIndex);
}

void WriteGeometryJob(void* geometryOutput)
{
    VORUN_ASSERT_RUNNING_JOB();
    // The job receives a pointer to the output and takes it for the task around it, which holds
    // only while the output lies at the very start of CanvasGeometryTask.
    CanvasBatchJobData* job = reinterpret_cast<CanvasGeometryTask*>(geometryOutput)->job;
    // The records and their positions are complete only after this fence; reading them earlier
    // would race with PrepareBatches.
    WaitForFence(job->batchFence);
    const GeometryJobOutput& out = job->geometry.output;
    // Without both buffers nothing is written, but the job must still be deleted below.
    if (out.vertexData != nullptr && out.indexData != nullptr)
    {
        const int32_t rangeCount =
            SplitIntoJobRangesAuto(job->writeRanges, int32_t(job->records.size()), kMinRecordsPerWriteJob);
        if (rangeCount == 1)
            WriteRecords(*job, 0);
        else if (rangeCount > 1)
        {
            JobFence written;
            ScheduleParallelJob(written, &WriteRecordsJob, job, uint32_t(rangeCount), nullptr, kJobScheduleImmediately);
            // The writing jobs read the job's data, so all of them must end before it is deleted.
            WaitForFence(written);
        }
    }
    // The geometry job is the last user of the data and frees it; nothing may touch the job
    // afterwards.
    VORUN_DELETE(job, kMemTempJobAlloc);
}
} // namespace UI
