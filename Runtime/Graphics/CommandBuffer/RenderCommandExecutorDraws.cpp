// Execution of the draw commands: one render node per renderer or mesh draw entry, made once per
// execution, and the passes of the material's active subshader applied per draw.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/GfxDevice/ProceduralDraw.h"
#include "Runtime/Graphics/CommandBuffer/RenderCommandExecutor.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogMessageOnce.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// Turns draw records into device draws in two phases. PrepareDraws runs first and fills tables
// parallel to the materials and draw entries: shared material data, shaders and render node
// indices, with null or kNoNode holding the place of whatever is unusable. ExecuteDraw then reads
// a record into a RenderCommandDrawCall, resolves it against those tables, sets keywords and world
// matrix, and applies and draws each selected pass. The nodes live in the executor's queue, and
// mesh nodes carry a MeshRenderingData that the instanced paths read back.
constexpr uint32_t kNoNode = 0xFFFFFFFFu;

template <typename T> T* ResolveAs(InstanceID id) { return ResolveRenderCommandObject<T>(id); }

// Indexed directly by the command, so the names must stay in the order of kinds 0 to 5 and no
// other kind may be passed.
const char* DrawName(int32_t command)
{
    static const char* const s_Names[] = {"DrawRenderer",           "DrawMesh",          "DrawProcedural",
                                          "DrawProceduralIndirect", "DrawMeshInstanced", "DrawMeshInstancedIndirect"};
    return s_Names[command];
}

// 0 no scale, 1 uniform scale, 2 non-uniform scale.
int32_t TransformTypeOf(const Matrix4x4f& matrix)
{
    // The first test compares squared column lengths with 1, the second the ratio of real lengths.
    // Scale (1,1,1) gives 0. Scale (2,2,2) gives squares of 4 and ratio 1, hence 1. Scale (1,2,1)
    // gives squares 1 and 4, ratio 2, hence 2.
    constexpr float kTolerance = 1e-5f;
    float smallest = 0.0f;
    float largest = 0.0f;
    for (int32_t column = 0; column < 3; ++column)
    {
        const float x = matrix.Get(0, column), y = matrix.Get(1, column), z = matrix.Get(2, column);
        const float squared = x * x + y * y + z * z;
        smallest = column == 0 ? squared : std::min(smallest, squared);
        largest = column == 0 ? squared : std::max(largest, squared);
    }
    if (smallest >= 1.0f - kTolerance && largest <= 1.0f + kTolerance)
        return 0;
    // A zero-length column would divide by zero, so it is excluded here and falls through to 2.
    if (smallest != 0.0f && std::sqrt(largest) / std::sqrt(smallest) < 1.0f + kTolerance)
        return 1;
    return 2;
}

// Copies each stream's buffer and stride with a last field of 0 and returns the count; entries
// past the count are left as the caller set them.
int32_t ToStreams(const MeshDrawBuffers& buffers, GfxVertexStream (&streams)[kMaxVertexStreams])
{
    for (int32_t s = 0; s < buffers.streamCount; ++s)
        streams[s] = GfxVertexStream{buffers.streams[s].buffer, buffers.streams[s].stride, 0};
    return buffers.streamCount;
}

// The context's keywords for one draw, put back when it ends.
struct ScopedKeywords
{
    // Holds a reference to the context and a full copy of its keywords. The destructor puts the
    // copy back on every way out of the scope.
    ShaderPassContext& context;
    ShaderKeywordSet saved;
    explicit ScopedKeywords(ShaderPassContext& inContext) : context(inContext), saved(inContext.keywords) {}
    ~ScopedKeywords() { context.keywords = saved; }
    ScopedKeywords(const ScopedKeywords&) = delete;
    ScopedKeywords& operator=(const ScopedKeywords&) = delete;
};
} // namespace

void RenderCommandExecutor::PrepareDraws()
{
    // A buffer run twice before its clean-up acquires afresh.
    m_Buffer.ReleaseMaterialData();
    // Null materials still push an entry into both tables, because records address them by the
    // material's position. Skipping one would shift every later index.
    for (Material* material : m_Materials)
    {
        m_Buffer.m_MaterialData.push_back(material != nullptr ? material->AcquireSharedMaterialData() : nullptr);
        m_Buffer.m_Shaders.push_back(material != nullptr ? material->GetShader() : nullptr);
    }
    // One node index is pushed per entry, kNoNode included, so that a record's entryIndex matches
    // the position in this table.
    for (const RenderCommandDrawEntry& entry : m_Buffer.m_DrawEntries)
        m_Buffer.m_EntryNodes.push_back(FillEntryNode(entry));
}

uint32_t RenderCommandExecutor::FillEntryNode(const RenderCommandDrawEntry& entry)
{
    if (entry.materialIndex >= m_Materials.size() || m_Materials[entry.materialIndex] == nullptr)
        return kNoNode;
    Material& material = *m_Materials[entry.materialIndex];
    // An entry whose renderer is alive uses the renderer's own node; the mesh is considered only
    // when no renderer resolves.
    if (Renderer* renderer = ResolveAs<Renderer>(entry.renderer))
    {
        // Pending changes of this renderer are processed before its node is filled from it.
        if (RendererUpdateManager* updates = GetRendererUpdateManagerPtr())
            updates->UpdateSingleRenderer(*renderer);
        // A negative result means the renderer gave no node; it is mapped to kNoNode so that
        // ResolveDraw has one value to test.
        const int32_t node = renderer->FillRenderNode(m_Queue);
        return node < 0 ? kNoNode : uint32_t(node);
    }
    Mesh* mesh = ResolveAs<Mesh>(entry.mesh);
    if (mesh == nullptr)
        return kNoNode;
    // Bit 0 of the flags marks an entry that needs instancing. A material without instancing
    // variants gets no node, so its draws are skipped later; the message is keyed by the
    // material's id.
    if ((entry.flags & 1) != 0 && !material.GetEnableInstancingVariants())
    {
        LogMessageOnce(FormatString("CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it "
                                    "doesn't enable instancing.",
                                    material.GetName())
                           .c_str(),
                       kLogModeError, material.GetInstanceID());
        return kNoNode;
    }
    // Dirty vertex or index data is uploaded before the rendering record is initialised from the
    // mesh.
    if ((mesh->GetStateFlags() & (kMeshVertexDataDirty | kMeshIndexDataDirty)) != 0)
        mesh->CreateGpuBuffers();
    // The record is built in place in the queue's frame memory, so it must not be deleted; the
    // node's release callback is set below.
    void* memory = m_Queue.AllocateFrameData(sizeof(MeshRenderingData), alignof(MeshRenderingData));
    auto* record = new (memory) MeshRenderingData();
    MeshRenderingData::Init(*record, *mesh, nullptr, mesh->GetInstanceID(), nullptr, nullptr);
    // Taken before AddNode, because the count at that moment is the index the new node will get:
    // with 4 nodes present, the new one is number 4.
    const uint32_t index = m_Queue.GetNodeCount();
    RenderNode& node = m_Queue.AddNode();
    // DrawPass and DrawInstancedPass cast this pointer back to MeshRenderingData, so nodes of mesh
    // entries must keep this type here.
    node.customData = record;
    node.drawCallback = &DrawMeshRenderNode;
    node.releaseCallback = &ReleaseMeshRenderNode;
    // The node's own matrix stays identity; for DrawMesh the record's matrix goes straight to the
    // device in SetDrawTransform.
    node.worldMatrix.SetIdentity();
    return index;
}

namespace
{
// Every draw record starts its table indices at the same place within its kind: the kind's fields
// are read into one form.
void ReadDrawRecordFields(int32_t command, const uint8_t* record, RenderCommandDrawCall& call)
{
    switch (command)
    {
    case kRenderCommandDrawRenderer:
    {
        // This kind has no matrix or sheet, so the call keeps its identity matrix and sheetIndex
        // -1.
        const auto r = ReadRenderCommand<RenderCommandDrawRenderer>(record);
        call.materialIndex = r.materialIndex, call.subMesh = r.subMesh, call.pass = r.pass;
        call.entryIndex = r.entryIndex;
        break;
    }
    case kRenderCommandDrawMesh:
    {
        const auto r = ReadRenderCommand<RenderCommandDrawMesh>(record);
        call.matrix = r.matrix;
        call.materialIndex = r.materialIndex, call.subMesh = r.subMesh, call.pass = r.pass;
        call.sheetIndex = r.sheetIndex, call.entryIndex = r.entryIndex;
        break;
    }
    case kRenderCommandDrawProcedural:
    case kRenderCommandDrawProceduralIndirect:
    {
        // The two records share their layout up to the sheet index.
        const auto r = ReadRenderCommand<RenderCommandDrawProcedural>(record);
        // Procedural kinds have no mesh, so subMesh stays 0 and entryIndex stays -1, which
        // ResolveDraw does not check for them.
        call.matrix = r.matrix;
        call.materialIndex = r.materialIndex, call.pass = r.pass, call.sheetIndex = r.sheetIndex;
        break;
    }
    case kRenderCommandDrawMeshInstanced:
    {
        const auto r = ReadRenderCommand<RenderCommandDrawMeshInstanced>(record);
        // Only the indices are taken; the instanced kinds leave the call's matrix at identity and
        // do not set a world matrix from it.
        call.materialIndex = r.materialIndex, call.subMesh = r.subMesh, call.pass = r.pass;
        call.sheetIndex = r.sheetIndex, call.entryIndex = r.entryIndex;
        break;
    }
    default:
    {
        const auto r = ReadRenderCommand<RenderCommandDrawMeshInstancedIndirect>(record);
        call.materialIndex = r.materialIndex, call.subMesh = r.subMesh, call.pass = r.pass;
        call.sheetIndex = r.sheetIndex, call.entryIndex = r.entryIndex;
        break;
    }
    }
}
} // namespace

void RenderCommandExecutor::ExecuteDraw(int32_t command, const uint8_t* record)
{
    RenderCommandDrawCall call;
    // Set before the fields are read, since not every kind overwrites it.
    call.matrix.SetIdentity();
    ReadDrawRecordFields(command, record, call);
    if (!ResolveDraw(command, call))
        return;
    // Saved only once the draw is known to be valid. The copy is restored after the last pass, so
    // neither the instancing keywords nor other keyword changes during the passes leak into the
    // next command.
    ScopedKeywords keywords(m_Context);
    if (command == kRenderCommandDrawMeshInstanced)
    {
        // Keywords have to be set before the pass loop, because the context carrying them is what
        // each pass is applied with.
        m_Context.keywords.Enable(kShaderKeywordInstancingOn);
        m_Context.keywords.Disable(kShaderKeywordProceduralInstancingOn);
    }
    else if (command == kRenderCommandDrawMeshInstancedIndirect)
        m_Context.keywords.Enable(kShaderKeywordProceduralInstancingOn);
    // Must run exactly once and before the loop: it may add the node's first sub-mesh to
    // call.subMesh, and repeating it per pass would add that again.
    SetDrawTransform(command, call);
    for (int32_t p = call.firstPass; p < call.endPass; ++p)
    {
        // Cleared for each pass, so that a stage without a program stays null instead of keeping
        // the previous pass's program.
        Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
        // The result is the vertex channels the pass needs; -1 means the pass was not applied, and
        // only that pass is skipped.
        const int32_t channels =
            ApplyPassWithMaterialKeywords(*call.data, m_Context, call.shader, *(*call.passes)[size_t(p)], p, variants);
        if (channels != -1)
            DrawPass(command, record, call, channels, variants);
    }
}

bool RenderCommandExecutor::ResolveDraw(int32_t command, RenderCommandDrawCall& call)
{
    if (!CheckIndex(call.materialIndex, m_Buffer.m_MaterialData.size(), "material", command))
        return false;
    // An index of -1 means the draw has no sheet and leaves call.sheet null; any other value must
    // lie inside the table.
    if (call.sheetIndex != -1)
    {
        if (!CheckIndex(call.sheetIndex, m_Buffer.m_PropertySheets.size(), "property sheet", command))
            return false;
        call.sheet = m_Buffer.m_PropertySheets[size_t(call.sheetIndex)];
    }
    // Procedural draws have no entry or node, so the entry check would wrongly reject their index
    // of -1.
    const bool usesEntry = command != kRenderCommandDrawProcedural && command != kRenderCommandDrawProceduralIndirect;
    if (usesEntry)
    {
        if (!CheckIndex(call.entryIndex, m_Buffer.m_EntryNodes.size(), "draw entry", command))
            return false;
        call.node = m_Buffer.m_EntryNodes[size_t(call.entryIndex)];
        // PrepareDraws found nothing to draw for this entry; the draw is dropped without a message
        // here.
        if (call.node == kNoNode)
            return false;
    }
    call.data = m_Buffer.m_MaterialData[size_t(call.materialIndex)];
    call.shader = m_Buffer.m_Shaders[size_t(call.materialIndex)];
    Qarn::RuntimeShader* runtime = call.shader != nullptr ? call.shader->GetRuntimeShader() : nullptr;
    if (call.data == nullptr || runtime == nullptr)
        return false;
    // The active index is checked against the runtime shader's list before use; a negative one
    // means there is no subshader to draw with.
    const int32_t active = call.shader->GetActiveSubShaderIndex();
    if (active < 0 || size_t(active) >= runtime->m_SubShaders.size())
        return false;
    // Points into the shader's own list without copying it, so it is valid only while this draw
    // runs.
    call.passes = &runtime->m_SubShaders[size_t(active)]->m_Passes;
    const int32_t passCount = int32_t(call.passes->size());
    const int32_t pass = call.pass;
    // -1 is the one negative value allowed and stands for all passes.
    if (pass != -1 && (pass < 0 || pass >= passCount))
    {
        LogMessageOnce(
            FormatString("RenderingCommandBuffer: invalid pass index %i in %s", pass, DrawName(command)).c_str(),
            kLogModeError);
        return false;
    }
    // Makes a half-open range. With 3 passes, -1 gives 0 to 3 and draws all of them, while pass 1
    // gives 1 to 2 and draws just that one.
    call.firstPass = pass == -1 ? 0 : pass;
    call.endPass = pass == -1 ? passCount : pass + 1;
    return true;
}

void RenderCommandExecutor::SetDrawTransform(int32_t command, RenderCommandDrawCall& call)
{
    if (command == kRenderCommandDrawRenderer)
    {
        // Matrix and transform type both come from the renderer's node, as the record holds
        // neither.
        const RenderNode& n = m_Queue.GetNode(call.node);
        m_Device.SetWorldMatrixAndType(n.worldMatrix, n.transformType);
        // The sub-mesh is first clamped to the static batch's count, then offset by the node's
        // first sub-mesh. With count 3 and first 4, a request for 5 becomes 2, then 6. A count of
        // 0 skips the clamp.
        if (n.staticBatchSubMeshCount != 0 && call.subMesh >= int32_t(n.staticBatchSubMeshCount))
            call.subMesh = int32_t(n.staticBatchSubMeshCount) - 1;
        call.subMesh += n.firstSubMesh;
    }
    else if (command == kRenderCommandDrawMesh)
        m_Device.SetWorldMatrixAndType(call.matrix, TransformTypeOf(call.matrix));
    else if (command == kRenderCommandDrawProcedural || command == kRenderCommandDrawProceduralIndirect)
        m_Device.SetWorldMatrixAndType(call.matrix, 1);
}

void RenderCommandExecutor::DrawPass(int32_t command, const uint8_t* record, const RenderCommandDrawCall& call,
                                     int32_t channels, Qarn::SubProgram* const* variants)
{
    const uint32_t node = call.node;
    const ShaderPropertySheet* sheet = call.sheet;
    const int32_t subMesh = call.subMesh;
    switch (command)
    {
    case kRenderCommandDrawRenderer:
    {
        const RenderNode& n = m_Queue.GetNode(node);
        // A renderer's node draws through its own callback; without one, the pass has been applied
        // but nothing is drawn.
        if (n.drawCallback != nullptr)
            n.drawCallback(m_Queue, node, uint32_t(channels), subMesh);
        break;
    }
    case kRenderCommandDrawMesh:
        // The sheet is set after the pass was applied and directly before the draw, and again for
        // every pass. The other kinds below keep the same order.
        if (sheet != nullptr)
            m_Device.SetShaderPropertiesShared(*sheet);
        DrawMeshRenderNode(m_Queue, node, uint32_t(channels), subMesh);
        break;
    case kRenderCommandDrawProcedural:
    {
        // The record is read again for the fields that RenderCommandDrawCall does not carry, here
        // topology and counts.
        const auto r = ReadRenderCommand<RenderCommandDrawProcedural>(record);
        if (sheet != nullptr)
            m_Device.SetShaderPropertiesShared(*sheet);
        DrawProcedural(m_Device, r.topology, r.vertexCount, r.instanceCount);
        break;
    }
    case kRenderCommandDrawProceduralIndirect:
    {
        // Reading this kind's own record matters here: the argument buffer and offset lie outside
        // the layout it shares with the direct kind.
        const auto r = ReadRenderCommand<RenderCommandDrawProceduralIndirect>(record);
        if (sheet != nullptr)
            m_Device.SetShaderPropertiesShared(*sheet);
        DrawProceduralIndirect(m_Device, r.topology, GetRenderCommandGpuBuffer(r.argumentBuffer),
                               uint32_t(r.argumentOffset));
        break;
    }
    case kRenderCommandDrawMeshInstanced:
        // Per-instance data comes from the sheet, so without one nothing is drawn.
        if (sheet != nullptr)
            DrawInstancedPass(call, *sheet, channels, variants);
        break;
    default:
    {
        const auto r = ReadRenderCommand<RenderCommandDrawMeshInstancedIndirect>(record);
        const auto* mesh = static_cast<const MeshRenderingData*>(m_Queue.GetNode(node).customData);
        MeshDrawBuffers buffers;
        DrawBuffersRange range;
        // Leaves before the sheet is set if the mesh cannot supply the channels or sub-mesh asked
        // for.
        if (mesh == nullptr || !MeshRenderingData::GetDrawBuffersAndRange(*mesh, uint32_t(channels), uint32_t(subMesh),
                                                                          buffers, range, false))
            break;
        if (sheet != nullptr)
            m_Device.SetShaderPropertiesShared(*sheet);
        GfxVertexStream streams[kMaxVertexStreams] = {};
        const int32_t streamCount = ToStreams(buffers, streams);
        // Only buffers, topology and declaration are taken from the mesh; the counts come from the
        // argument buffer at the recorded offset.
        m_Device.DrawBuffersIndirect(buffers.indexBuffer, streams, streamCount, range.topology,
                                     buffers.vertexDeclaration, GetRenderCommandGpuBuffer(r.argumentBuffer),
                                     uint32_t(r.argumentOffset));
        break;
    }
    }
}

void RenderCommandExecutor::DrawInstancedPass(const RenderCommandDrawCall& call, const ShaderPropertySheet& sheet,
                                              int32_t channels, Qarn::SubProgram* const* variants)
{
    // The cast relies on FillEntryNode having stored this type in the node.
    const auto* mesh = static_cast<const MeshRenderingData*>(m_Queue.GetNode(call.node).customData);
    MeshDrawBuffers buffers;
    DrawBuffersRange range;
    if (mesh == nullptr || !MeshRenderingData::GetDrawBuffersAndRange(*mesh, uint32_t(channels), uint32_t(call.subMesh),
                                                                      buffers, range, false))
        return;
    // One slot per shader type; the loop stops at the smaller of the two stage counts, and slots
    // without a program stay null.
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    for (int32_t stage = 0; stage < kShaderTypeCount && stage < Qarn::kPassStageCount; ++stage)
        parameters[stage] = variants[stage] != nullptr ? &variants[stage]->GetParameters() : nullptr;
    // The instance layout is worked out from the programs of this very pass, so it can differ
    // between passes of one draw.
    InstancingProps layout;
    layout.InitFromProgramParameters(parameters);
    // No instance limit is the layout's answer when the programs hold nothing to instance by, and
    // the pass then draws nothing.
    if (layout.GetMaxInstances() == InstancingProps::kNoInstanceLimit)
        return;
    InstancedDrawArgument argument{};
    GfxVertexStream streams[kMaxVertexStreams] = {};
    // At most 4 streams are passed on: a mesh with 6 gives 4, one with 2 gives 2. The copy below
    // uses the capped count.
    argument.streamCount = std::min(ToStreams(buffers, streams), 4);
    std::copy(streams, streams + argument.streamCount, argument.streams);
    argument.indexBuffer = buffers.indexBuffer;
    // Index format 1 uses 4 bytes per index. Any other format, or a mesh without shared data,
    // counts as 2.
    argument.indexStride = mesh->sharedMeshData != nullptr && mesh->sharedMeshData->indexFormat == 1 ? 4 : 2;
    argument.declaration = buffers.vertexDeclaration;
    argument.range.topology = range.topology;
    argument.range.firstIndexByte = range.firstIndexByte;
    argument.range.indexCount = range.indexCount;
    argument.range.baseVertex = int32_t(range.baseVertex);
    argument.range.firstVertex = range.firstVertex;
    argument.range.vertexCount = range.vertexCount;
    // No light probe data is passed: three null pointers and an index of -1.
    DrawInstancedFromSheet(layout, sheet, InstancedLightProbeData{nullptr, nullptr, nullptr, -1}, argument);
}
