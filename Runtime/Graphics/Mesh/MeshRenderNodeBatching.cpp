/*
 * Draws a batch of mesh render nodes with as few device calls as their state allows.
 * DrawMeshRenderNodes hands a batch with an instancing layout over whole; otherwise it walks the
 * items and, at each position, tries a static batch, then a dynamic batch, then the node's own
 * draw callback. Static batches share one index buffer and become a list of draw ranges. Dynamic
 * batches are copied by geometry jobs into a shared vertex chunk, already transformed to world
 * space, and drawn with an identity matrix. The counting functions decide how many items join, and
 * the drawing functions rely on the limits and format checks made there.
 */
#include "Runtime/Graphics/Mesh/MeshRenderNodeBatching.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/VertexData/SubMesh.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Jobs/JobSystem.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr int32_t kTopologyTriangles = 0;
constexpr int32_t kTopologyStrip = 1;
constexpr int32_t kTopologyQuads = 2;
constexpr int32_t kTopologyLineStrip = 4;
constexpr uint32_t kMaxDynamicBatchVertices = 300;
constexpr uint32_t kMaxDynamicBatchChannelVertices = 900;
// A dynamic batch: fewer than this many indices in total, and in each wave.
constexpr uint32_t kMaxDynamicBatchIndices = 32000;
// Caps the jobs of one wave; a batch that needs more goes on in a further wave.
constexpr uint32_t kMaxDynamicBatchJobs = 88;
constexpr uint32_t kRendererKindMask = 0x3F;
constexpr uint32_t kRendererKindMesh = 1;
constexpr uint32_t kFirstRendererKindWithMeshData = 12;
constexpr uint32_t kNormalBit = 1u << kVertexChannelNormal;
constexpr uint32_t kTangentBit = 1u << kVertexChannelTangent;
constexpr uint32_t kColorBit = 1u << kVertexChannelColor;
constexpr uint32_t kTexCoord0Bit = 1u << kVertexChannelTexCoord0;
// Colour and the texture coordinates: the channels copied unchanged.
constexpr uint32_t kAttributeChannels = 0xFF8;
constexpr uint32_t kTexCoordChannels = 0xFF0;

// What a node draws from: its MeshRenderingData, the shared mesh data and whether the renderer
// adds a second vertex-streams mesh.
struct NodeMesh
{
    const MeshRenderingData* record = nullptr;
    SharedMeshData* mesh = nullptr;
    bool additionalStreams = false;
};

// customData is read as MeshRenderingData only for renderer kind 1 and for kinds from 12 up. Other
// kinds, or a null pointer, give an empty NodeMesh, so callers must test mesh before using it.
NodeMesh GetNodeMesh(const RenderNode& node)
{
    const uint32_t kind = node.rendererType & kRendererKindMask;
    const auto* record = static_cast<const MeshRenderingData*>(node.customData);
    if (record == nullptr || (kind != kRendererKindMesh && kind < kFirstRendererKindWithMeshData))
        return {};
    const bool additional = kind == kRendererKindMesh && record->additionalSharedMeshData != nullptr;
    return {record, record->sharedMeshData, additional};
}

const SubMesh& ClampedSubMesh(const SharedMeshData& mesh, uint32_t index)
{
    // The mesh must have at least one sub-mesh: with none, size() - 1 would wrap and the index
    // would not be limited. Callers test subMeshes.empty() first.
    return mesh.subMeshes[std::min<size_t>(index, mesh.subMeshes.size() - 1)];
}

// The index count a sub-mesh adds to a batch after the first: strips are joined by three more.
uint32_t JoinedIndexCount(const SubMesh& s) { return s.indexCount + (s.topology == kTopologyStrip ? 3 : 0); }

// The requested colour and texture-coordinate channels with the gaps among them filled.
uint32_t FillChannelGaps(uint32_t channels)
{
    // Gaps are filled because GetBatchStreamWord describes the copied channels as one run of
    // bytes. Without this, a channel the mesh has between two requested ones would be missing from
    // the summed size.
    const uint32_t attributes = channels & kAttributeChannels;
    if (attributes == 0)
        return channels;
    const uint32_t low = uint32_t(std::countr_zero(attributes));
    const uint32_t high = 31u - uint32_t(std::countl_zero(attributes));
    // Sets the bits from low to high inclusive. Bits 3 and 6 give (128 - 1) & ~(8 - 1) = 0x78,
    // which is bits 3 to 6.
    return channels | (((2u << high) - 1u) & ~((1u << low) - 1u));
}

bool AttributeFormatsMatch(const VertexData& vertices, const VertexChannelFormats& first, uint32_t filled)
{
    // Starts at the colour because only channels copied unchanged are compared here. All meshes of
    // a batch share one vertex layout, taken from the first mesh's formats.
    for (int channel = kVertexChannelColor; channel < kVertexChannelCount; ++channel)
    {
        const ChannelInfo& info = vertices.GetChannel(channel);
        if ((filled & (1u << channel)) != 0 &&
            (info.format != first[channel].format || info.dimension != first[channel].dimension))
            return false;
    }
    return true;
}

// Where the mesh's channels of `common` from the colour upward lie, as TransformVerticesForBatch
// reads them.
uint64_t GetBatchStreamWord(const VertexData& vertices, uint32_t common)
{
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t stride = 0;
    bool first = true;
    for (int channel = kVertexChannelColor; channel < kVertexChannelCount; ++channel)
    {
        if ((common & (1u << channel)) == 0)
            continue;
        const ChannelInfo& info = vertices.GetChannel(channel);
        // The first channel present fixes the start and stride of the run, and later ones only add
        // to its size. A 4-byte colour followed by an 8-byte texture coordinate gives size 12. If
        // common has none of these channels, offset, size and stride stay 0.
        if (first)
        {
            const VertexStream& stream = vertices.GetStream(info.stream);
            offset = stream.offset + info.offset;
            stride = stream.stride;
            first = false;
        }
        size += VertexChannelSize(info.format, info.dimension);
    }
    return MakeBatchStreamWord(offset, size, stride, vertices.GetStream(0).stride);
}

uint32_t GetBaseTransformFlags(uint32_t common, uint32_t missing)
{
    // Turns the two masks into per-vertex work: channels the meshes have are read from the source,
    // and requested ones they lack get a constant or zero padding. GetMissingBatchChannels keeps
    // the masks apart, so no channel gets both.
    uint32_t flags = 0;
    flags |= (common & kNormalBit) != 0 ? uint32_t(kTransformSourceNormal) : 0u;
    flags |= (common & kTangentBit) != 0 ? uint32_t(kTransformSourceTangent) : 0u;
    flags |= (missing & kNormalBit) != 0 ? uint32_t(kTransformConstantNormal) : 0u;
    flags |= (missing & kColorBit) != 0 ? uint32_t(kTransformConstantColor) : 0u;
    flags |= (missing & kTexCoord0Bit) != 0 ? uint32_t(kTransformZeroPadding) : 0u;
    flags |= (missing & kTangentBit) != 0 ? uint32_t(kTransformConstantTangent) : 0u;
    return flags;
}

// The dynamic-batch index count of a sub-mesh of n indices written behind `vertices` vertices.
uint32_t GetWrittenIndexCount(int32_t topology, uint32_t n, uint32_t vertices)
{
    // A strip is padded to an even length and, behind earlier vertices, joined by two more
    // indices. Five indices take 6 at the start of a wave and 8 later, so JoinedIndexCount's three
    // extra is the upper bound.
    if (topology == kTopologyStrip)
        return n + (n & 1) + (vertices > 0 ? 2 : 0);
    // Quads are written as triangle pairs: 8 indices become 12.
    if (topology == kTopologyQuads)
        return n / 4 * 6;
    return n;
}

// Carries the requested channel mask through the userData pointer of the instancing call to
// PrepareMeshNodeForInstancing.
struct InstancingPreparation
{
    uint32_t channels;
};

// Fills the argument with one node's buffers and draw range. It returns 1 on success, or 0 with
// the argument unchanged if the node has nothing to draw from.
uint32_t PrepareMeshNodeForInstancing(const RenderNode& node, InstancedDrawArgument& argument, uint32_t materialIndex)
{
    const auto& preparation = *static_cast<const InstancingPreparation*>(argument.userData);
    MeshDrawBuffers buffers;
    DrawBuffersRange range;
    if (!GetDrawBuffersAndRangeForInstancing(node.customData, preparation.channels, materialIndex, buffers, range))
        return 0;
    // The record cannot be null here, since the call above returns false for null renderer data.
    const auto* record = static_cast<const MeshRenderingData*>(node.customData);
    argument.indexBuffer = buffers.indexBuffer;
    argument.indexStride = record->sharedMeshData->indexFormat == 1 ? 4 : 2;
    argument.streamCount = buffers.streamCount;
    for (int32_t s = 0; s < buffers.streamCount; ++s)
        argument.streams[s] = GfxVertexStream{buffers.streams[s].buffer, buffers.streams[s].stride, 0};
    argument.declaration = buffers.vertexDeclaration;
    argument.range = GfxDrawRange{range.topology,
                                  range.firstIndexByte,
                                  range.indexCount,
                                  int32_t(range.baseVertex),
                                  range.firstVertex,
                                  range.vertexCount,
                                  0,
                                  0};
    return 1;
}

// How many items from `first` join the static batch the item at `first` starts.
uint32_t CountStaticBatchRun(const RenderNodeQueue& queue, const BatchItem* items, uint32_t first, uint32_t itemCount,
                             const NodeMesh& start, const MeshDrawBuffers& startBuffers, uint32_t channels)
{
    const RenderNode& node = queue.GetNode(items[first].nodeIndex);
    const SubMesh& s = ClampedSubMesh(*start.mesh, items[first].subMeshIndex);
    // Reserves room for strip joins: one extra index for the first strip and three for each later
    // one. Two strips of 10 indices count as 11 + 13 = 24.
    uint32_t total = s.indexCount + (s.topology == kTopologyStrip ? 1 : 0);
    uint32_t end = first + 1;
    for (; end < itemCount; ++end)
    {
        const RenderNode& next = queue.GetNode(items[end].nodeIndex);
        if (next.batchingKey != node.batchingKey)
            break;
        const NodeMesh joining = GetNodeMesh(next);
        if (joining.mesh == nullptr || joining.mesh->subMeshes.empty())
            continue;
        const SubMesh& t = ClampedSubMesh(*joining.mesh, items[end].subMeshIndex);
        if (t.topology != s.topology)
            break;
        MeshDrawBuffers buffers;
        // One draw call binds a single index buffer, so a mesh with a different one ends the run.
        if (!MeshRenderingData::GetMeshBuffers(*joining.record, channels, buffers, false, false) ||
            buffers.indexBuffer != startBuffers.indexBuffer)
            break;
        // The exclusive or leaves the channels that only one of the two meshes has. Differences
        // outside the requested channels do not matter and are masked away.
        if (((joining.mesh->vertexData.GetChannelMask() ^ start.mesh->vertexData.GetChannelMask()) & channels) != 0)
            break;
        // Tested before adding, so an item that would pass the limit is left to start the next
        // run. The first item is not tested, and the run therefore has at least one item.
        if (total + JoinedIndexCount(t) > GetStaticBatchIndexLimit())
            break;
        total += JoinedIndexCount(t);
    }
    return end - first;
}

// The dynamic batch the item at `first` starts (its mesh passed the first tests): how many items
// join, and whether the batch has anything to draw.
struct DynamicBatchRun
{
    uint32_t count;
    bool empty;
    uint32_t commonChannels;
};

// Counts the run without drawing. The result covers skipped items too, because the caller advances
// by count and the drawing loop skips them again by the same mesh and sub-mesh tests.
DynamicBatchRun CountDynamicBatchRun(const RenderNodeQueue& queue, const BatchItem* items, uint32_t first,
                                     uint32_t itemCount, const SharedMeshData& start, uint32_t channels,
                                     uint32_t filled, const VertexChannelFormats& firstFormats)
{
    const SubMesh& s = ClampedSubMesh(start, items[first].subMeshIndex);
    const uint32_t common = start.vertexData.GetChannelMask() & filled;
    uint32_t vertices = s.vertexCount;
    uint32_t indices = s.indexCount + (s.topology == kTopologyStrip ? 1 : 0);
    uint32_t end = first + 1;
    for (; end < itemCount; ++end)
    {
        const RenderNode& next = queue.GetNode(items[end].nodeIndex);
        // A mirrored node cannot join: its triangles have the opposite winding, while the whole
        // batch is drawn with one transform type.
        if (next.staticBatchSubMeshCount != 0 || (next.transformType & kRenderNodeOddNegativeScale) != 0)
            break;
        const NodeMesh joining = GetNodeMesh(next);
        if (joining.mesh == nullptr || joining.additionalStreams)
            break;
        const SharedMeshData& mesh = *joining.mesh;
        if (mesh.subMeshes.empty())
            continue;
        const SubMesh& t = ClampedSubMesh(mesh, items[end].subMeshIndex);
        // The batch is drawn with 16-bit indices, so its vertices must stay below 65536. Mixed
        // topologies are refused because one draw has only one.
        if (t.topology != s.topology || !CanDynamicBatchMesh(mesh, filled, t.vertexCount, t.baseVertex) ||
            vertices + t.vertexCount >= 65536 || indices + JoinedIndexCount(t) > kMaxDynamicBatchIndices)
            break;
        MeshDrawBuffers buffers;
        // Each mesh must have the same formats and the same subset of the filled channels as the
        // first, since one layout and one set of base flags serve the whole batch.
        if (!MeshRenderingData::GetMeshBuffers(*joining.record, channels, buffers, false, false) ||
            buffers.indexBuffer == nullptr || !AttributeFormatsMatch(mesh.vertexData, firstFormats, filled) ||
            (mesh.vertexData.GetChannelMask() & filled) != common)
            break;
        vertices += t.vertexCount;
        indices += JoinedIndexCount(t);
    }
    // A run without vertices or without indices is reported as empty so that the caller can step
    // over it without setting up jobs.
    return {end - first, vertices == 0 || indices == 0, common};
}
} // namespace

void DrawMeshRenderNodes(RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels)
{
    if (batch.itemCount == 0)
        return;
    const RenderNodeBatchInfo* info = batch.info;
    if (info != nullptr && info->instancingLayout != nullptr)
    {
        InstancingPreparation preparation{channels};
        InstancedDrawArgument argument{};
        argument.userData = &preparation;
        // The instancing code reads the items as 64-bit values, so BatchItem must keep that size.
        DrawInstancedRenderNodes(*info->instancingLayout, queue, reinterpret_cast<const uint64_t*>(batch.items),
                                 batch.itemCount, argument, &PrepareMeshNodeForInstancing);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const BatchItem* items = batch.items;
    // Custom properties are applied once, from the first item, before any drawing. The early
    // return for an empty batch makes items[0] valid.
    ApplyRenderNodeCustomProperties(device, queue.GetNode(items[0].nodeIndex), items[0].subMeshIndex);
    const uint32_t filled = FillChannelGaps(channels);
    const bool dynamicBatching = info != nullptr && info->dynamicBatching != 0;
    uint32_t p = 0;
    // Each path through the loop moves p forward by at least one, since a run always includes the
    // item that starts it.
    while (p < batch.itemCount)
    {
        const BatchItem& item = items[p];
        const RenderNode& node = queue.GetNode(item.nodeIndex);
        const NodeMesh nodeMesh = GetNodeMesh(node);
        MeshDrawBuffers buffers;
        // Nodes without a mesh, usable buffers or sub-meshes are skipped before ClampedSubMesh is
        // called.
        if (nodeMesh.mesh == nullptr ||
            !MeshRenderingData::GetMeshBuffers(*nodeMesh.record, channels, buffers, false, false) ||
            nodeMesh.mesh->subMeshes.empty())
        {
            ++p;
            continue;
        }
        const SharedMeshData& mesh = *nodeMesh.mesh;
        const SubMesh& s = ClampedSubMesh(mesh, item.subMeshIndex);
        // Static-batch ranges are laid out in 16-bit indices; a combined mesh of 32-bit indices
        // draws each part through its node's own callback.
        if (node.staticBatchSubMeshCount != 0 && mesh.indexFormat == 0)
        {
            const uint32_t count = CountStaticBatchRun(queue, items, p, batch.itemCount, nodeMesh, buffers, channels);
            DrawStaticBatchRanges(device, node.worldMatrix, mesh.subMeshes, buffers, items + p, count);
            p += count;
            continue;
        }
        const uint32_t firstCount = s.indexCount + (s.topology == kTopologyStrip ? 1 : 0);
        // These tests apply to the item that starts a dynamic batch, and CountDynamicBatchRun
        // makes the matching ones for those that join. Mirrored nodes, line strips and meshes with
        // an additional stream go on to the node's callback.
        if (buffers.indexBuffer != nullptr && !nodeMesh.additionalStreams && s.topology != kTopologyLineStrip &&
            firstCount < kMaxDynamicBatchIndices && dynamicBatching &&
            (node.transformType & kRenderNodeOddNegativeScale) == 0 &&
            CanDynamicBatchMesh(mesh, filled, s.vertexCount, s.baseVertex))
        {
            VertexChannelFormats firstFormats;
            for (int channel = 0; channel < kVertexChannelCount; ++channel)
            {
                const ChannelInfo& info = mesh.vertexData.GetChannel(channel);
                firstFormats[channel] = VertexChannelFormatDimension{info.format, info.dimension};
            }
            const DynamicBatchRun run =
                CountDynamicBatchRun(queue, items, p, batch.itemCount, mesh, channels, filled, firstFormats);
            if (run.empty)
            {
                p += run.count;
                continue;
            }
            // A run of one gains nothing from being copied, so it falls through to the node's own
            // callback.
            if (run.count > 1)
            {
                DrawDynamicBatchWithGeometryJobs(device, queue, items + p, run.count, channels, run.commonChannels,
                                                 firstFormats, s.topology);
                p += run.count;
                continue;
            }
        }
        // The matrix is set even right after a batch, because batches leave their own matrix on
        // the device.
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        if (node.drawCallback != nullptr)
            node.drawCallback(queue, item.nodeIndex, channels, int32_t(item.subMeshIndex));
        ++p;
    }
}

void DrawStaticBatchRanges(GfxDevice& device, const Matrix4x4f& worldMatrix, const dynamic_array<SubMesh>& subMeshes,
                           const MeshDrawBuffers& meshBuffers, const BatchItem* items, uint32_t itemCount)
{
    // All ranges are drawn with this single matrix, that of the node that started the run.
    device.SetWorldMatrixAndType(worldMatrix, 0);
    dynamic_array<GfxDrawRange> ranges(kMemTempAlloc);
    BuildStaticBatchRanges(subMeshes.data(), uint32_t(subMeshes.size()), items, itemCount, IsTessellationActive(device),
                           ranges);
    if (ranges.empty())
        return;
    // Zero-initialised, so the entries beyond streamCount are defined.
    GfxVertexStream streams[kMaxVertexStreams] = {};
    for (int32_t s = 0; s < meshBuffers.streamCount; ++s)
        streams[s] = GfxVertexStream{meshBuffers.streams[s].buffer, meshBuffers.streams[s].stride, 0};
    // Static batches are combined meshes of 16-bit indices.
    device.DrawBuffersWithIndexStride(meshBuffers.indexBuffer, 2, streams, meshBuffers.streamCount, ranges.data(),
                                      int32_t(ranges.size()), meshBuffers.vertexDeclaration);
}

uint32_t GetMissingBatchChannels(uint32_t requested, uint32_t available)
{
    // Any absent texture coordinate is reported as coordinate 0, and only if the meshes lack that
    // one. With 0 present and 1 requested but absent, nothing is reported; with both absent, only
    // 0 is.
    const uint32_t lacking = requested & ~available;
    uint32_t missing = lacking & (kNormalBit | kTangentBit | kColorBit);
    if ((lacking & kTexCoordChannels) != 0 && (available & kTexCoord0Bit) == 0)
        missing |= kTexCoord0Bit;
    return missing;
}

uint32_t GetDynamicBatchJobIndexThreshold()
{
    // Spreads a full batch over the workers but keeps jobs from getting too small: 4 workers give
    // 8000 indices per job, and 16 would give 2000, so 4000 is used. The inner max avoids dividing
    // by zero.
    return std::max<uint32_t>(4000, kMaxDynamicBatchIndices / uint32_t(std::max(1, GetJobWorkerCount())));
}

// Splits the run into waves, each with its own job block, vertex chunk and draw call. Several
// waves can be needed although the run was limited, because quads grow when expanded: 24000 quad
// indices become 36000.
void DrawDynamicBatchWithGeometryJobs(GfxDevice& device, const RenderNodeQueue& queue, const BatchItem* items,
                                      uint32_t itemCount, uint32_t channels, uint32_t commonChannels,
                                      const VertexChannelFormats& channelFormats, int32_t topology)
{
    DynamicVBO& vbo = device.GetCachedDynamicVBO();
    const uint32_t requested = channels & 0xFFFF;
    const uint32_t missing = GetMissingBatchChannels(requested, commonChannels);
    VertexChannelLayout layout{};
    const uint32_t stride = BuildMixedSingleStreamLayout(layout, channelFormats, commonChannels, missing, requested);
    VertexDeclaration* declaration = device.GetVertexDeclarationFromCache(layout, 1);
    const uint32_t threshold = GetDynamicBatchJobIndexThreshold();
    const uint32_t baseFlags = GetBaseTransformFlags(commonChannels, missing);
    const bool strip = topology == kTopologyStrip;

    // The jobs read raw pointers into the mesh data, so a reference is held on each mesh until all
    // waves are drawn. Only directly repeated meshes are merged; one that comes back later is
    // added and released again, which keeps the counts balanced.
    dynamic_array<SharedMeshData*> retained(kMemTempAlloc);
    uint32_t position = 0;
    while (position < itemCount)
    {
        const uint32_t jobLimit = std::min(itemCount - position, kMaxDynamicBatchJobs);
        DynamicBatchJobData* block = AllocateDynamicBatchJobData(jobLimit);
        uint32_t waveVertices = 0;
        uint32_t waveIndices = 0;
        uint32_t jobs = 0;
        DynamicBatchJobInput* job = nullptr;
        uint32_t jobVertices = 0;
        uint32_t jobIndices = 0;
        // Records the sizes of the finished job. The two data pointers stay null here, and
        // FillDynamicBatchJob does nothing while either is null.
        const auto closeJob = [&]
        {
            block->tasks[jobs] = DynamicVBOGeometryJobTask{
                nullptr, nullptr, int32_t(jobVertices), int32_t(jobIndices), int32_t(stride), 2};
            ++jobs;
            job = nullptr;
        };
        // An open job may still take meshes when the job limit is near, but a new one is not
        // started once jobs reaches jobLimit, which is also the size of both arrays in the block.
        while (position < itemCount && (job != nullptr || jobs < jobLimit))
        {
            const BatchItem& item = items[position];
            const RenderNode& node = queue.GetNode(item.nodeIndex);
            SharedMeshData* mesh = GetNodeMesh(node).mesh;
            if (mesh == nullptr || mesh->subMeshes.empty())
            {
                ++position;
                continue;
            }
            const SubMesh& s = ClampedSubMesh(*mesh, item.subMeshIndex);
            const uint32_t written = GetWrittenIndexCount(topology, s.indexCount, waveVertices);
            // A wave that holds meshes stays below the index limit, also where its last job has
            // just closed.
            if (waveIndices != 0 && waveIndices + written >= kMaxDynamicBatchIndices)
                break;
            if (retained.empty() || retained.back() != mesh)
            {
                retained.push_back(mesh);
                mesh->AddRef();
            }
            if (job == nullptr)
            {
                job = &block->inputs[jobs];
                job->topology = uint32_t(topology);
                // Vertices of the earlier jobs in this wave. It lets each job compute its final
                // indices without waiting for the others.
                job->baseVertex = waveVertices;
                job->commonChannels = commonChannels;
                job->vertexStride = stride;
                job->meshCount = 0;
                job->unused = 0;
                jobVertices = jobIndices = 0;
            }
            DynamicBatchMeshEntry& entry = job->meshes[job->meshCount++];
            entry.worldMatrix = node.worldMatrix;
            // Reading 16-bit values is valid because CanDynamicBatchMesh admits only meshes with
            // that index format. A start outside the index data gives null, so no pointer past the
            // buffer is formed.
            entry.indexSource = !mesh->indexBuffer.empty() && s.firstByte < mesh->indexBuffer.size()
                                    ? reinterpret_cast<const uint16_t*>(mesh->indexBuffer.data() + s.firstByte)
                                    : nullptr;
            entry.vertexData = mesh->vertexData.GetDataPtr();
            entry.indexCount = s.indexCount;
            entry.firstVertex = s.firstVertex;
            entry.vertexCount = s.vertexCount;
            entry.SetStreamWord(GetBatchStreamWord(mesh->vertexData, commonChannels));
            // Normals need the inverse transpose only under non-uniform scale, so the extra work
            // is requested just for those nodes and only if normals are drawn.
            const bool scaledNormals =
                (node.transformType & kRenderNodeNonUniformScale) != 0 && (channels & kNormalBit) != 0;
            entry.transformFlags = baseFlags | (scaledNormals ? uint32_t(kTransformInverseTransposeNormals) : 0u);
            waveIndices += written;
            waveVertices += s.vertexCount;
            jobIndices += written;
            jobVertices += s.vertexCount;
            ++position;
            if (jobIndices >= threshold || job->meshCount == DynamicBatchJobInput::kMaxMeshes)
            {
                closeJob();
                // A strip wave holds exactly one job, so strips are joined only within a job,
                // never across two.
                if (strip)
                    break;
            }
        }
        // Closes the last job, which may have ended below the threshold.
        if (job != nullptr && job->meshCount != 0)
            closeJob();
        // Happens when only skipped items were left. The block was never scheduled, so it has to
        // be freed here.
        if (jobs == 0)
        {
            FreeDynamicBatchJobData(block);
            continue;
        }
        DynamicVBOChunkHandle chunk;
        // The block is passed together with its free function, so it is not freed here after
        // scheduling. Quads are announced as triangles because the jobs expand them.
        device.ScheduleDynamicVBOGeometryJobs(&FillDynamicBatchJob, &FreeDynamicBatchJobData, nullptr, block,
                                              int32_t(jobs), topology == kTopologyQuads ? kTopologyTriangles : topology,
                                              &chunk);
        // The jobs have already applied each node's world matrix to the vertices, so the draw must
        // not transform them again.
        device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
        // The jobs finish and their chunk is released before it is drawn.
        device.EndAllGeometryJobs();
        const DynamicVBOChunkRange range{stride, 0, waveVertices, 2, 0, waveIndices};
        vbo.DrawChunk(chunk, declaration, &range, 1);
    }
    // Released only now, after the jobs of each wave have ended and can no longer read the meshes.
    for (SharedMeshData* mesh : retained)
        device.ReleaseSharedMeshData(mesh);
}

bool GetDrawBuffersAndRangeForInstancing(const void* rendererData, uint32_t channels, uint32_t subMeshIndex,
                                         MeshDrawBuffers& meshBuffers, DrawBuffersRange& drawRange)
{
    if (rendererData == nullptr)
        return false;
    return MeshRenderingData::GetDrawBuffersAndRange(*static_cast<const MeshRenderingData*>(rendererData), channels,
                                                     subMeshIndex, meshBuffers, drawRange, false);
}

// The channel product tightens the vertex limit for wide formats: up to 3 channels allow 300
// vertices, 6 allow only 150. The base vertex must be 0 because job entries carry only
// firstVertex, and the index format must be 0 because the jobs read 16-bit indices.
bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount, uint32_t baseVertex)
{
    return vertexCount <= kMaxDynamicBatchVertices && !mesh.indexBuffer.empty() &&
           uint32_t(std::popcount(channelMask)) * vertexCount <= kMaxDynamicBatchChannelVertices &&
           mesh.vertexData.HasStandardLayout() && baseVertex == 0 && mesh.indexFormat == 0;
}

void BuildStaticBatchRanges(const SubMesh* subMeshes, uint32_t subMeshCount, const BatchItem* items, uint32_t itemCount,
                            bool tessellation, dynamic_array<GfxDrawRange>& ranges)
{
    if (subMeshCount == 0)
        return;
    for (uint32_t i = 0; i < itemCount; ++i)
    {
        const SubMesh& s = subMeshes[std::min(items[i].subMeshIndex, subMeshCount - 1)];
        // Quads use the stored triangle list unless tessellation is on, while strips use it only
        // when tessellation is on. The triangle-list fields must therefore be filled in for such
        // sub-meshes.
        const bool asTriangles =
            (s.topology == kTopologyQuads && !tessellation) || (s.topology == kTopologyStrip && tessellation);
        const int32_t topology = asTriangles ? kTopologyTriangles : s.topology;
        const uint32_t firstByte = asTriangles ? s.triangleListFirstByte : s.firstByte;
        const uint32_t indexCount = asTriangles ? s.triangleListIndexCount : s.indexCount;
        if (!ranges.empty())
        {
            GfxDrawRange& range = ranges.back();
            // Merges a sub-mesh whose indices follow directly on the last range. A range from byte
            // 0 with 30 indices ends at byte 60, so one starting there with 12 extends it to 42.
            // Strips are never merged, since joined strips would form extra triangles between
            // them.
            if ((topology == kTopologyTriangles || topology == kTopologyQuads) && topology == range.topology &&
                firstByte == range.firstIndexByte + 2 * range.indexCount)
            {
                const uint32_t first = std::min(range.firstVertex, s.firstVertex);
                // The merged range covers both vertex spans: vertices 0 to 19 and 20 to 27 give
                // firstVertex 0 and vertexCount 28.
                const uint32_t end = std::max(range.firstVertex + range.vertexCount, s.firstVertex + s.vertexCount);
                range.indexCount += indexCount;
                range.firstVertex = first;
                range.vertexCount = end - first;
                continue;
            }
        }
        ranges.push_back(
            GfxDrawRange{topology, firstByte, indexCount, int32_t(s.baseVertex), s.firstVertex, s.vertexCount, 0, 0});
    }
}

// Places the header, the tasks and the inputs in one allocation, so a single free releases them
// all. The array contents are not set here; the caller fills an entry before scheduling its job.
DynamicBatchJobData* AllocateDynamicBatchJobData(uint32_t jobCount)
{
    const size_t tasksOffset = sizeof(DynamicBatchJobData);
    const size_t inputsOffset = tasksOffset + sizeof(DynamicVBOGeometryJobTask) * jobCount;
    const size_t size = inputsOffset + sizeof(DynamicBatchJobInput) * jobCount;
    auto* bytes = static_cast<uint8_t*>(
        AllocateWithLabel(size, alignof(DynamicBatchJobInput), kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__));
    auto* data = reinterpret_cast<DynamicBatchJobData*>(bytes);
    data->tasks = reinterpret_cast<DynamicVBOGeometryJobTask*>(bytes + tasksOffset);
    data->inputs = reinterpret_cast<DynamicBatchJobInput*>(bytes + inputsOffset);
    return data;
}

// Runs once per job and writes only through the pointers of its own task, so jobs of one wave can
// run side by side. Indices and vertices must come out in the amounts recorded in the task, or
// later meshes would be misplaced.
void FillDynamicBatchJob(void* jobData, uint32_t jobIndex)
{
    const auto& data = *static_cast<const DynamicBatchJobData*>(jobData);
    const DynamicVBOGeometryJobTask& task = data.tasks[jobIndex];
    const DynamicBatchJobInput& input = data.inputs[jobIndex];
    if (task.vertexData == nullptr || task.indexData == nullptr || input.meshCount == 0)
        return;
    const bool quads = input.topology == kTopologyQuads;
    const bool strip = input.topology == kTopologyStrip;
    auto* vertexWrite = static_cast<uint8_t*>(task.vertexData);
    auto* indexWrite = static_cast<uint16_t*>(task.indexData);
    // Counts the vertices placed so far in the wave. With base 24 and firstVertex 10, source
    // vertex 12 lands at position 26, and its index has to become 26 too.
    uint32_t base = input.baseVertex;
    for (uint32_t m = 0; m < std::min(input.meshCount, DynamicBatchJobInput::kMaxMeshes); ++m)
    {
        const DynamicBatchMeshEntry& mesh = input.meshes[m];
        uint32_t written = 0;
        if (quads && mesh.indexSource != nullptr)
        {
            // The triangle pairs are written where they go and rebased there.
            const uint32_t count = ExpandQuadIndices(indexWrite, mesh.indexSource, mesh.indexCount);
            // Source and destination are the same memory: the expanded indices are rebased in
            // place, with no temporary buffer.
            written = CopyIndicesRebased(indexWrite, indexWrite, 0, count, mesh.firstVertex, base, false);
        }
        else
        {
            // The expanded count is used for quads here too, which matches what
            // GetWrittenIndexCount reserved.
            const uint32_t count = quads ? mesh.indexCount / 4 * 6 : mesh.indexCount;
            written = CopyIndicesRebased(indexWrite, mesh.indexSource, 0, count, mesh.firstVertex, base, strip);
        }
        if (mesh.vertexCount != 0)
            TransformVerticesForBatch(vertexWrite, mesh.worldMatrix, mesh.vertexData, mesh.firstVertex,
                                      mesh.vertexCount, mesh.GetStreamWord(), mesh.transformFlags, 0xFFFFFFFFu);
        // All three positions advance together, whether or not the mesh had vertices, so the next
        // mesh follows directly behind this one.
        base += mesh.vertexCount;
        indexWrite += written;
        vertexWrite += size_t(mesh.vertexCount) * input.vertexStride;
    }
}

// Must use the same label as the allocation. It has the signature of a job callback so that it can
// be passed to the scheduling call.
void FreeDynamicBatchJobData(void* jobData) { FreeWithLabel(jobData, kMemTempJobAlloc); }
