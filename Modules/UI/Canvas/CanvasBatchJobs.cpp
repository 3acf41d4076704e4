#include "Modules/UI/Canvas/CanvasBatchJobs.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace UI
{
namespace
{
// The sub-mesh's vertex and index ranges lie inside the mesh's data.
bool SubMeshFitsMesh(const SharedMeshData& mesh, const SubMesh& subMesh)
{
    const uint64_t vertexEnd = uint64_t(subMesh.firstVertex) + subMesh.vertexCount;
    const uint64_t indexSize = mesh.indexFormat == 1 ? 4 : 2;
    const uint64_t indexEnd = uint64_t(subMesh.firstByte) + indexSize * subMesh.indexCount;
    return vertexEnd <= mesh.vertexData.GetVertexCount() && indexEnd <= mesh.indexBuffer.size() &&
           mesh.vertexData.GetDataPtr() != nullptr;
}

// Remembers the last answer: a range's elements mostly share one material.
struct LoadedMaterialCache
{
    int32_t id = 0;
    bool loaded = false;

    bool IsLoaded(int32_t materialID)
    {
        if (materialID == 0)
            return false;
        if (materialID != id)
        {
            id = materialID;
            loaded = Object::IDToPointerThreadSafe(materialID, kIDToPointerLocked) != nullptr;
        }
        return loaded;
    }
};

// What markers and drawn elements both take from their instruction.
CanvasElement& AppendElement(CanvasElementRange& out, const CanvasInstruction& instruction)
{
    CanvasElement& element = out.elements.emplace_back();
    element.elementIndex = instruction.instructionIndex;
    element.matrix = instruction.matrix;
    element.rectangles[0] = instruction.rectangles[0];
    element.rectangles[1] = instruction.rectangles[1];
    element.canvasBounds = instruction.canvasBounds;
    element.color = instruction.color;
    element.alpha = instruction.alpha;
    return element;
}

void KeepElement(CanvasElementRange& out, const CanvasInstruction& instruction, int32_t k)
{
    const SubMesh& subMesh = instruction.subMeshes[k];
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
    element.alphaTextureID = instruction.alphaTextureID;
    element.texelSize = instruction.texelSize;
    element.mesh = instruction.mesh;
    element.mesh->AddRef();
    element.subMesh = subMesh;
    element.clipRect = instruction.clipRect;
    element.alphaOnlyTexture = instruction.alphaOnlyTexture;
    element.clipping = instruction.clipping;
    element.flat = instruction.flat;
    out.vertexCount += subMesh.vertexCount;
    out.indexCount += subMesh.indexCount;
    out.bounds.Encapsulate(instruction.canvasBounds.GetMin());
    out.bounds.Encapsulate(instruction.canvasBounds.GetMax());
}

void AddElementsOf(CanvasElementRange& out, const CanvasInstruction& instruction, bool screenSpace,
                   LoadedMaterialCache& materials)
{
    if (instruction.nestedMarker)
    {
        CanvasElement& element = AppendElement(out, instruction);
        element.nestedMarker = 1;
        return;
    }
    if (instruction.cull || instruction.mesh == nullptr)
        return;
    const MinMaxAABB& bounds = instruction.canvasBounds;
    if (screenSpace && bounds.GetMin().x >= bounds.GetMax().x && bounds.GetMin().y >= bounds.GetMax().y)
        return;
    if (!(instruction.alpha > 0.0f) || !(instruction.color.a > 0.0f))
        return;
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

// The four-lane test: an element whose second vector is `second` overlaps one whose first is `first`.
bool RectanglesOverlap(const Vector4f& second, const Vector4f& first)
{
    return (second.x > first.x) & (second.y > first.y) & (second.z > first.z) & (second.w > first.w);
}

// floor or ceil of v / s as a cell coordinate; NaN gives 0, huge values the int range's ends.
int64_t CellCoordinate(float value, float cellSize, bool roundUp)
{
    const double q = roundUp ? std::ceil(double(value) / cellSize) : std::floor(double(value) / cellSize);
    if (!(q == q))
        return 0;
    return int64_t(std::clamp(q, -2147483648.0, 2147483647.0));
}

// A cell's entries: the first vector of each one's rectangle pair packed on its own, so the
// overlap scan reads 16 bytes an entry; element and depth alongside.
struct GridCell
{
    std::vector<Vector4f> firsts;
    std::vector<std::pair<const CanvasElement*, int32_t>> entries;
};

// Cells per axis past which the grid's cell size grows; keeps a wide element from touching an
// unbounded number of cells.
constexpr double kMaxCellsPerAxis = 1024.0;

float ComputeCellSize(const MinMaxAABB& bounds, float bucketSize, float canvasCellSize)
{
    double size = 120.0;
    double extent = 0.0;
    if (bounds.GetMin().x <= bounds.GetMax().x && bounds.GetMin().y <= bounds.GetMax().y)
    {
        extent = std::max(double(bounds.GetMax().x) - bounds.GetMin().x, double(bounds.GetMax().y) - bounds.GetMin().y);
        if (!(extent == extent))
            extent = 0.0;
        size = std::trunc(std::min(extent * bucketSize, 2147483520.0));
        if (!(size == size))
            size = 0.0;
    }
    size = std::max(size, double(canvasCellSize));
    size = std::max(size, extent / kMaxCellsPerAxis);
    if (!(size >= 1.0))
        size = 1.0;
    return float(size);
}

void WriteSheet(ShaderPropertySheet& sheet, const CanvasElement& first)
{
    static const FastPropertyName mainTex("_MainTex");
    static const FastPropertyName texelSize("_MainTex_TexelSize");
    static const FastPropertyName alphaTex("_AlphaTex");
    static const FastPropertyName sampleAdd("_TextureSampleAdd");
    static const FastPropertyName useClipRect("_UseClipRect");
    static const FastPropertyName clipRect("_ClipRect");
    sheet.Clear(true);
    sheet.ReserveProperties(6);
    sheet.SetTextureWithID(mainTex, first.textureID, 2);
    sheet.SetVector(texelSize, first.texelSize);
    sheet.SetTextureWithID(alphaTex, first.alphaTextureID, 2);
    const float add = first.alphaOnlyTexture ? 1.0f : 0.0f;
    sheet.SetVector(sampleAdd, Vector4f(add, add, add, 0.0f));
    sheet.SetFloat(useClipRect, first.clipping ? 1.0f : 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const Rectf& r = first.clipRect;
    sheet.SetVector(clipRect, first.clipping ? Vector4f(r.x, r.y, r.x + r.width, r.y + r.height)
                                             : Vector4f(-inf, -inf, inf, inf));
}

bool SameClipRect(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.width - b.width) <= 1e-6f &&
           std::fabs(a.height - b.height) <= 1e-6f;
}

bool JoinsBatch(const CanvasElement& first, const CanvasElement& element)
{
    if (element.nestedMarker || element.materialID != first.materialID || element.clipping != first.clipping ||
        element.textureID != first.textureID || element.alphaOnlyTexture != first.alphaOnlyTexture)
        return false;
    return !first.clipping || SameClipRect(first.clipRect, element.clipRect);
}

float ToLinear(float value, bool linear) { return linear ? GammaToLinearSpace(value) : value; }

ColorRGBAf RecordColor(const CanvasBatchJobData& job, const CanvasElement& element)
{
    const ColorRGBAf& canvas = job.canvasColor;
    const bool linear = job.linearColorSpace;
    return ColorRGBAf(ToLinear(canvas.r, linear) * ToLinear(element.color.r, linear),
                      ToLinear(canvas.g, linear) * ToLinear(element.color.g, linear),
                      ToLinear(canvas.b, linear) * ToLinear(element.color.b, linear),
                      canvas.a * element.color.a * element.alpha);
}

ShaderPropertySheet* TakeSheet(CanvasBatch& batch)
{
    if (batch.sheet != nullptr && batch.sheet->GetRefCount() < 2)
        return batch.sheet;
    if (batch.sheet != nullptr)
        batch.sheet->Release();
    batch.sheet = VORUN_NEW(ShaderPropertySheet, MemLabelId(kMemShader))(MemLabelId(kMemShader));
    return batch.sheet;
}

uint8_t ToByte(float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool ReadFloats(const VertexData& data, int channel, uint32_t vertex, float* out, int count)
{
    if (!data.HasChannel(channel))
        return false;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != kVertexFormatFloat32 || info.GetDimension() < count)
        return false;
    const StrideIterator it = data.MakeStrideIterator(channel, vertex);
    if (it.pointer == nullptr)
        return false;
    std::memcpy(out, it.pointer, sizeof(float) * size_t(count));
    return true;
}

void ReadColor(const VertexData& data, uint32_t vertex, uint8_t* out)
{
    out[0] = out[1] = out[2] = out[3] = 255;
    if (!data.HasChannel(kVertexChannelColor))
        return;
    const ChannelInfo& info = data.GetChannel(kVertexChannelColor);
    const StrideIterator it = data.MakeStrideIterator(kVertexChannelColor, vertex);
    if (it.pointer == nullptr || info.GetDimension() < 4)
        return;
    if (info.format == kVertexFormatColor || info.format == kVertexFormatUNorm8)
        std::memcpy(out, it.pointer, 4);
    else if (info.format == kVertexFormatFloat32)
    {
        float color[4];
        std::memcpy(color, it.pointer, sizeof(color));
        for (int i = 0; i < 4; ++i)
            out[i] = ToByte(color[i]);
    }
}

void WriteVertices(const CanvasDrawRecord& record, uint32_t channelFlags, uint32_t stride, bool linear,
                   uint8_t* destination)
{
    const VertexData& data = record.mesh->vertexData;
    const Matrix4x4f& m = record.matrix;
    for (uint32_t v = 0; v < record.vertexCount; ++v)
    {
        const uint32_t source = record.firstVertex + v;
        uint8_t* out = destination + size_t(v) * stride;
        float position[3] = {0.0f, 0.0f, 0.0f};
        ReadFloats(data, kVertexChannelPosition, source, position, 3);
        const Vector3f p = m.MultiplyPoint3(Vector3f(position[0], position[1], position[2]));
        std::memcpy(out, &p, 12);
        out += 12;
        if (channelFlags & 8)
        {
            float normal[3] = {0.0f, 0.0f, -1.0f};
            const bool has = ReadFloats(data, kVertexChannelNormal, source, normal, 3);
            const Vector3f n =
                has ? m.MultiplyVector3(Vector3f(normal[0], normal[1], normal[2])) : Vector3f(0.0f, 0.0f, -1.0f);
            std::memcpy(out, &n, 12);
            out += 12;
        }
        if (channelFlags & 16)
        {
            float tangent[4] = {1.0f, 0.0f, 0.0f, -1.0f};
            if (ReadFloats(data, kVertexChannelTangent, source, tangent, 4))
            {
                const Vector3f t = m.MultiplyVector3(Vector3f(tangent[0], tangent[1], tangent[2]));
                tangent[0] = t.x;
                tangent[1] = t.y;
                tangent[2] = t.z;
            }
            std::memcpy(out, tangent, 16);
            out += 16;
        }
        uint8_t color[4];
        ReadColor(data, source, color);
        const float channels[3] = {record.color.r, record.color.g, record.color.b};
        for (int i = 0; i < 3; ++i)
            out[i] = ToByte(ToLinear(color[i] / 255.0f, linear) * channels[i]);
        out[3] = ToByte(color[3] / 255.0f * record.color.a);
        out += 4;
        static constexpr uint32_t kCoordinateFlags[4] = {0, 1, 2, 4};
        for (int set = 0; set < 4; ++set)
        {
            if (set != 0 && (channelFlags & kCoordinateFlags[set]) == 0)
                continue;
            float uv[2] = {0.0f, 0.0f};
            ReadFloats(data, kVertexChannelTexCoord0 + set, source, uv, 2);
            std::memcpy(out, uv, 8);
            out += 8;
        }
    }
}

void WriteIndices(const CanvasDrawRecord& record, uint32_t vertexPosition, uint16_t* destination)
{
    const SharedMeshData& mesh = *record.mesh;
    const uint8_t* source = mesh.indexBuffer.data() + record.firstIndexByte;
    const uint32_t offset = vertexPosition - record.baseVertex;
    for (uint32_t i = 0; i < record.indexCount; ++i)
    {
        uint32_t index = 0;
        if (mesh.indexFormat == 1)
            std::memcpy(&index, source + size_t(i) * 4, 4);
        else
        {
            uint16_t small = 0;
            std::memcpy(&small, source + size_t(i) * 2, 2);
            index = small;
        }
        // An index outside its sub-mesh's vertices points at the sub-mesh's first vertex.
        uint32_t relative = index - record.firstVertex;
        if (index < record.firstVertex || relative >= record.vertexCount)
            relative = 0;
        destination[i] = uint16_t(offset + relative);
    }
}
} // namespace

int CompareElementsForBatching(const CanvasElement& other, const CanvasElement& element)
{
    if (&other == &element)
        return 0;
    if (!element.flat || element.nestedMarker || other.materialID != element.materialID ||
        other.clipping != element.clipping || other.textureID != element.textureID ||
        other.alphaOnlyTexture != element.alphaOnlyTexture)
        return 1;
    return element.clipping && !SameClipRect(other.clipRect, element.clipRect) ? 1 : 0;
}

void BuildElementsJob(void* data, uint32_t rangeIndex)
{
    auto& job = *static_cast<CanvasBatchJobData*>(data);
    const JobRange& range = job.ranges[rangeIndex];
    CanvasElementRange& out = job.rangeOutputs[rangeIndex];
    out.elements.reserve(range.itemCount);
    LoadedMaterialCache materials;
    for (size_t i = range.startIndex; i < range.startIndex + range.itemCount; ++i)
        AddElementsOf(out, job.instructions[i], job.settings.screenSpace, materials);
}

void CombineElementsJob(void* data)
{
    auto& job = *static_cast<CanvasBatchJobData*>(data);
    if (job.rangeCount == 1)
    {
        CanvasElementRange& range = job.rangeOutputs[0];
        job.elements.swap(range.elements);
        if (range.vertexCount != 0)
            job.bounds = range.bounds;
        for (size_t i = 0; i < job.elements.size(); ++i)
            job.elements[i].elementIndex = int32_t(i);
        return;
    }
    size_t total = 0;
    for (int32_t r = 0; r < job.rangeCount; ++r)
        total += job.rangeOutputs[r].elements.size();
    job.elements.reserve(total);
    for (int32_t r = 0; r < job.rangeCount; ++r)
    {
        CanvasElementRange& range = job.rangeOutputs[r];
        for (const CanvasElement& element : range.elements)
            job.elements.push_back(element);
        if (range.vertexCount != 0)
        {
            job.bounds.Encapsulate(range.bounds.GetMin());
            job.bounds.Encapsulate(range.bounds.GetMax());
        }
        range.elements.clear_dealloc();
    }
    for (size_t i = 0; i < job.elements.size(); ++i)
        job.elements[i].elementIndex = int32_t(i);
}

void AssignDepthsAndSort(dynamic_array<CanvasElement>& elements, const MinMaxAABB& bounds, float bucketSize,
                         float canvasCellSize)
{
    const float cellSize = ComputeCellSize(bounds, bucketSize, canvasCellSize);
    std::unordered_map<uint64_t, GridCell> grid;
    int32_t maxDepth = 0;
    int32_t base = 0;
    bool inSequentialRun = false;
    for (CanvasElement& element : elements)
    {
        if (!element.flat || element.nestedMarker)
        {
            element.depth = ++maxDepth;
            inSequentialRun = true;
            continue;
        }
        if (inSequentialRun)
        {
            grid.clear();
            base = maxDepth + 1;
            inSequentialRun = false;
        }
        const MinMaxAABB& box = element.canvasBounds;
        const int64_t x0 = CellCoordinate(box.GetMin().x, cellSize, false);
        const int64_t x1 = CellCoordinate(box.GetMax().x, cellSize, true);
        const int64_t y0 = CellCoordinate(box.GetMin().y, cellSize, false);
        const int64_t y1 = CellCoordinate(box.GetMax().y, cellSize, true);
        int32_t gridDepth = 0;
        for (int64_t y = y0; y < y1; ++y)
        {
            for (int64_t x = x0; x < x1; ++x)
            {
                const auto cell = grid.find(uint64_t(uint32_t(x)) << 32 | uint32_t(y));
                if (cell == grid.end())
                    continue;
                int32_t highest = -1;
                bool compatible = true;
                const std::vector<Vector4f>& firsts = cell->second.firsts;
                for (size_t e = 0; e < firsts.size(); ++e)
                {
                    if (!RectanglesOverlap(element.rectangles[1], firsts[e]))
                        continue;
                    const auto& [other, depth] = cell->second.entries[e];
                    const bool same = CompareElementsForBatching(*other, element) == 0;
                    if (depth > highest)
                    {
                        highest = depth;
                        compatible = same;
                    }
                    else if (depth == highest)
                        compatible = compatible && same;
                }
                if (highest >= 0)
                    gridDepth = std::max(gridDepth, compatible ? highest : highest + 1);
            }
        }
        element.depth = gridDepth + base;
        maxDepth = std::max(maxDepth, element.depth);
        for (int64_t y = y0; y < y1; ++y)
            for (int64_t x = x0; x < x1; ++x)
            {
                GridCell& cell = grid[uint64_t(uint32_t(x)) << 32 | uint32_t(y)];
                cell.firsts.push_back(element.rectangles[0]);
                cell.entries.emplace_back(&element, gridDepth);
            }
    }
    grid.clear();
    dynamic_array<uint32_t> order(kMemTempJobAlloc);
    order.resize_uninitialized(elements.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b)
              {
                  const CanvasElement& x = elements[a];
                  const CanvasElement& y = elements[b];
                  if (x.depth != y.depth)
                      return x.depth < y.depth;
                  if (x.materialID != y.materialID)
                      return x.materialID < y.materialID;
                  if (x.textureID != y.textureID)
                      return uint32_t(x.textureID) < uint32_t(y.textureID);
                  return x.elementIndex < y.elementIndex;
              });
    dynamic_array<CanvasElement> sorted(kMemTempJobAlloc);
    sorted.reserve(elements.size());
    for (uint32_t i : order)
        sorted.push_back(elements[i]);
    elements.swap(sorted);
}

void SortElementsJob(void* data)
{
    auto& job = *static_cast<CanvasBatchJobData*>(data);
    AssignDepthsAndSort(job.elements, job.bounds, job.settings.bucketSize, job.settings.canvasCellSize);
}

void GenerateBatchesJob(void* data)
{
    auto& job = *static_cast<CanvasBatchJobData*>(data);
    CanvasBatchOutput& output = *job.output;
    dynamic_array<CanvasElement>& elements = job.elements;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    job.records.reserve(elements.size());
    size_t next = 0;
    // Geometry that would not fit the buffers sized from the canvas totals is left out.
    auto fitsBuffers = [&](const CanvasElement& e)
    {
        return uint64_t(vertices) + e.subMesh.vertexCount <= job.settings.vertexTotal &&
               uint64_t(indices) + e.subMesh.indexCount <= job.settings.indexTotal;
    };
    while (next < elements.size())
    {
        if (elements[next].nestedMarker)
        {
            CanvasDrawRun& run = output.Runs().emplace_back();
            run.nestedCanvas = 1;
            job.records.emplace_back();
            ++next;
            continue;
        }
        CanvasDrawRun& run = output.Runs().emplace_back();
        run.materialID = uint32_t(elements[next].materialID);
        run.firstBatch = output.UsedBatchCount();
        while (next < elements.size() && !elements[next].nestedMarker &&
               uint32_t(elements[next].materialID) == run.materialID)
        {
            if (!fitsBuffers(elements[next]))
            {
                ++next;
                continue;
            }
            if (output.UsedBatchCount() == output.Batches().size())
                output.Batches().emplace_back();
            CanvasBatch& batch = output.Batches()[output.UsedBatchCount()];
            ++output.UsedBatchCount();
            ++run.batchCount;
            const CanvasElement& first = elements[next];
            WriteSheet(*TakeSheet(batch), first);
            const uint32_t baseVertex = vertices;
            const uint32_t firstIndex = indices;
            batch.range = GfxDrawRange{};
            batch.range.topology = 0;
            batch.range.firstIndexByte = 2 * indices;
            batch.range.baseVertex = int32_t(baseVertex);
            do
            {
                const CanvasElement& element = elements[next];
                CanvasDrawRecord& record = job.records.emplace_back();
                record.mesh = element.mesh;
                record.mesh->AddRef();
                record.firstVertex = element.subMesh.firstVertex;
                record.vertexCount = element.subMesh.vertexCount;
                record.firstIndexByte = element.subMesh.firstByte;
                record.indexCount = element.subMesh.indexCount;
                record.matrix = element.matrix;
                record.baseVertex = baseVertex;
                record.color = RecordColor(job, element);
                record.drawn = true;
                vertices += element.subMesh.vertexCount;
                indices += element.subMesh.indexCount;
                output.Bounds().Encapsulate(element.canvasBounds.GetMin());
                output.Bounds().Encapsulate(element.canvasBounds.GetMax());
                ++next;
            } while (next < elements.size() && JoinsBatch(first, elements[next]) &&
                     vertices - baseVertex + elements[next].subMesh.vertexCount <= kMaxCanvasBatchVertices &&
                     fitsBuffers(elements[next]));
            batch.range.indexCount = indices - firstIndex;
            batch.range.vertexCount = vertices - baseVertex;
        }
    }
    for (CanvasElement& element : elements)
    {
        if (element.mesh != nullptr)
            ReleaseSharedMeshData(element.mesh);
    }
    elements.clear_dealloc();
}

void WriteGeometryJob(void* geometryOutput)
{
    CanvasBatchJobData* job = reinterpret_cast<CanvasGeometryTask*>(geometryOutput)->job;
    WaitForFence(job->batchFence);
    const GeometryJobOutput& out = job->geometry.output;
    auto* vertices = static_cast<uint8_t*>(out.vertexData);
    auto* indices = static_cast<uint16_t*>(out.indexData);
    const bool write = vertices != nullptr && indices != nullptr;
    uint32_t vertexPosition = 0;
    uint32_t indexPosition = 0;
    for (CanvasDrawRecord& record : job->records)
    {
        if (!record.drawn)
            continue;
        const uint64_t vertexEnd = (uint64_t(vertexPosition) + record.vertexCount) * job->stride;
        const uint64_t indexEnd = (uint64_t(indexPosition) + record.indexCount) * 2;
        if (write && vertexEnd <= uint64_t(out.vertexSize) && indexEnd <= uint64_t(out.indexSize))
        {
            WriteVertices(record, job->settings.channelFlags, job->stride, job->linearColorSpace,
                          vertices + size_t(vertexPosition) * job->stride);
            WriteIndices(record, vertexPosition, indices + indexPosition);
        }
        vertexPosition += record.vertexCount;
        indexPosition += record.indexCount;
        ReleaseSharedMeshData(record.mesh);
        record.mesh = nullptr;
    }
    VORUN_DELETE(job, kMemTempJobAlloc);
}
} // namespace UI
