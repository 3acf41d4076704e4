#pragma once
// The device that tests run against: a threadable device implementing every abstract operation of
// the operation list, logging each call with its arguments. Buffers and dynamic-buffer chunks
// live in CPU memory so tests can read the bytes the engine wrote. Switches make it lost (and
// recovering or not) and choose when it presents. Renderer kind 4 unless set to 8, 11 or 16.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceOperationList.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

class RecordingGfxDevice;

class RecordingGfxBuffer : public GfxBuffer
{
  public:
    GfxBufferDesc desc{};
    std::vector<uint8_t> bytes;
    int32_t openWrites = 0;
    // The append or counter value.
    uint32_t counter = 0;
};

// Chunks in CPU memory; drawing a chunk logs "DrawChunk" on the device and keeps what was drawn.
class RecordingDynamicVBO : public DynamicVBO
{
  public:
    struct DrawnChunk
    {
        int32_t topology;
        uint32_t vertexStride;
        uint32_t vertexCount;
        uint32_t indexCount;
        std::vector<uint8_t> vertexBytes;
        std::vector<uint16_t> indices;
        // The ranges the draw was given, as the device would draw them.
        std::vector<GfxDrawRange> ranges;
    };

    explicit RecordingDynamicVBO(RecordingGfxDevice& device) : m_Device(device) {}

    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                         const GfxDrawRange* ranges, int32_t rangeCount, uint32_t vertexStride,
                         uint32_t indexStride) override;
    void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void NewFrame(uint32_t frameIndex) override;

    // Chunks that are full refuse the next acquire when set (a failed chunk).
    void SetRefuseChunks(bool refuse) { m_RefuseChunks = refuse; }
    // Without keeping, drawn chunks are counted but their bytes are not copied.
    void SetKeepDrawnBytes(bool keep) { m_KeepDrawnBytes = keep; }

    std::vector<DrawnChunk> drawn;
    uint32_t drawnCount = 0;
    uint32_t releasedCount = 0;

  private:
    struct Storage
    {
        std::vector<uint8_t> vertices;
        std::vector<uint8_t> indices;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
    };
    Storage& StorageFor(const DynamicVBOChunkHandle& handle);

    RecordingGfxDevice& m_Device;
    std::map<uint32_t, Storage> m_Chunks;
    bool m_RefuseChunks = false;
    bool m_KeepDrawnBytes = true;
};

class RecordingVertexDeclarationCache : public VertexDeclarationCache
{
  public:
    ~RecordingVertexDeclarationCache() override { Clear(); }
    int32_t created = 0;
    int32_t destroyed = 0;

  protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};

// What CreateGpuProgram made: the arguments it was given and the thread it ran on.
class RecordedGpuProgram : public GpuProgram
{
  public:
    RecordedGpuProgram(int32_t inProgramType, std::string inSource, const GpuProgramCreationRecord* inRecord)
        : programType(inProgramType), source(std::move(inSource)), record(inRecord),
          creatingThread(Platform::GetCurrentThreadId())
    {
    }
    int32_t programType;
    std::string source;
    const GpuProgramCreationRecord* record;
    Platform::ThreadId creatingThread;
};

class RecordingGfxDevice : public GfxThreadableDevice
{
  public:
    struct Call
    {
        std::string name;
        std::string arguments;
        bool operator==(const Call& other) const { return name == other.name && arguments == other.arguments; }
        // How test failures print a call.
        friend void PrintTo(const Call& call, std::ostream* out) { *out << call.name << "(" << call.arguments << ")"; }
    };

    RecordingGfxDevice();
    ~RecordingGfxDevice() override;

    // A creator for SetRealGfxDeviceCreator: a recording device of that renderer kind with a
    // vertex program bound, allocated as DestroyGfxDevice frees it.
    static GfxDevice* CreateForRenderer(GfxDeviceRenderer renderer);

#define VORUN_RECORD_Abstract(result, name, parameters, arguments)                                                     \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        Record(#name, std::tie arguments);                                                                             \
        return Answer<result, GfxOperation::name>(std::tie arguments);                                                 \
    }
#define VORUN_RECORD_Body(result, name, parameters, arguments)
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    VORUN_RECORD_##base(result, name, parameters, arguments)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#undef VORUN_RECORD_Body
#undef VORUN_RECORD_Abstract

    // One constant-buffer upload, with the bytes as the device received them.
    struct ConstantBufferUpload
    {
        int32_t bufferId;
        std::vector<uint8_t> bytes;
    };

    // Operations with a base body that the double also logs. Draws log each range's instance
    // count and first instance; constant-buffer uploads keep their bytes.
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const GfxVertexStream* streams, int32_t streamCount,
                     const GfxDrawRange* ranges, int32_t rangeCount, VertexDeclaration* declaration) override;
    void UpdateConstantBuffer(int32_t bufferId, const void* data, int32_t size) override;
    void UpdateConstantBufferSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count,
                                   int32_t instanceCount) override;
    void AllocateTempConstantBuffers(void** outBlocks, int32_t count, const int32_t* sizes) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    bool SetActiveDisplay(uint32_t displayIndex) override;
    void SetComputeBufferData(GfxBuffer* buffer, const void* data, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(GfxBuffer* buffer, uint32_t value) override;
    // Writes the source's counter into the destination's bytes at the offset.
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset) override;
    // Logs the buffers' and random-write entries' binding words and counter entries,
    // "b<word>/<counter> ... w<word>/<counter> ...", list order resolved, words in hex.
    void UpdateComputeResources(const ComputeShaderResources& resources) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override;
    bool DoesFrameMaintenanceAfterRendering() const override { return m_FrameMaintenanceAfterRendering; }
    // The base's answers (one job, 128 nodes) until SetRenderJobSplit.
    int32_t GetRenderJobCount(int32_t nodeCount) const override;
    int32_t GetMinRenderNodesPerJob() const override;
    // Logs the argument count, then runs the base body (each argument in order, on this thread).
    void ExecuteAsync(int32_t count, GfxDeviceAsyncCommandFunction function, GfxDeviceAsyncCommandArg** args,
                      const void* userData, JobFence& fence) override;
    // Logs the stages that have a program; the threaded client binds through this.
    void SetShadersThreadable(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* parameterBuffers) override;
    // Logs the count and hands out ids 100, 101 and on.
    void CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, int32_t* outBufferIds) override;
    // A handle for any kernel with code; a kernel without code fails to compile.
    ComputeProgramHandle CreateComputeProgram(const char* name, const uint8_t* code, size_t codeSize) override;
    // Logged like the other texture uploads.
    void UploadTexture2DArray(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTextureCubeArray(TextureID texture, const TextureUploadDesc& upload) override;
    // Logs the tile, its byte size and value (not the bytes).
    void UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mipLevel,
                                 const uint8_t* source, int32_t dataSize, int32_t value) override;
    // Logs the group counts.
    void DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                uint32_t groupsZ) override;
    // Logged with their arguments, then the base body runs (command-buffer execution tests).
    void DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                             int32_t topology, VertexDeclaration* declaration, GfxBuffer* argumentBuffer,
                             uint32_t argumentOffset) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    // Logged: the render loops keep the targets' contents through it.
    void ResetActiveTargetsContentState() override;
    // Logged with which surfaces were given.
    void ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void CopyTextureElement(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination,
                            int32_t destinationElement, int32_t destinationMip) override;
    void CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, const RectInt& sourceRect,
                           TextureID destination, int32_t destinationElement, int32_t destinationMip,
                           int32_t destinationX, int32_t destinationY) override;
    void DeleteAsyncReadbackData(GfxAsyncReadbackData* data) override;
    void UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait) override;
    void InsertGPUFenceRecord(GPUFenceRecord* fence, int32_t stage) override;
    void WaitOnGPUFenceRecord(GPUFenceRecord* fence, int32_t stage) override;
    void SetCommandQueueType(int32_t queueType) override;
    void SetRandomWriteTargetBuffer(int32_t index, GfxBuffer* buffer) override;
    void InsertCustomMarkerCallbackAndData(VorunRenderingEventAndData callback, int32_t eventId, void* data,
                                           int32_t dataSize) override;
    void InsertPluginDataEventCallback(VorunRenderingEventAndData callback, void* data) override;
    // A RecordedGpuProgram; a negative program type is refused (null).
    GpuProgram* CreateGpuProgram(int32_t programType, const dynamic_array<uint8_t>& source,
                                 GpuProgramCreationRecord& record) override;

    // Switches.
    void SetRendererKind(GfxDeviceRenderer renderer) { SetRenderer(renderer); }
    void SetValidState(bool valid) { m_Valid = valid; }
    void SetRecoversFromInvalidState(bool recovers) { m_Recovers = recovers; }
    void SetPresentAfterDraw(bool presentAfterDraw) { m_PresentAfterDraw = presentAfterDraw; }
    void SetShaderActive(int32_t stage, bool active) { m_ShaderActive[stage & 7] = active; }
    void SetFailSurfaceCreation(bool fail) { m_FailSurfaceCreation = fail; }
    void SetFrameMaintenanceAfterRendering(bool after) { m_FrameMaintenanceAfterRendering = after; }
    // How the device asks render loops to split their draws; 0 keeps the base's answer.
    void SetRenderJobSplit(int32_t jobCount, int32_t minNodesPerJob)
    {
        m_RenderJobCount = jobCount;
        m_MinRenderNodesPerJob = minNodesPerJob;
    }
    // Calls and constant-buffer uploads are not kept while off (benchmarks).
    void SetLogging(bool logging) { m_Logging = logging; }

    const std::vector<Call>& GetCalls() const { return m_Calls; }
    std::vector<std::string> GetCallNames() const;
    // Calls whose name is `name`, in order.
    std::vector<Call> GetCallsNamed(const char* name) const;
    size_t CountCalls(const char* name) const;
    void ClearCalls() { m_Calls.clear(); }
    const std::vector<ConstantBufferUpload>& GetConstantBufferUploads() const { return m_ConstantBufferUploads; }
    // The built-in vector `index` as a bound program reads it: the device block's value when the
    // programs were last bound, or a per-draw value SetShaderPropertiesCopied gave since.
    const Vector4f& GetBoundBuiltinVector(int32_t index) const { return m_BoundBuiltinVectors[index]; }
    // Every range DrawBuffers was given, with the stream-0 buffer and stride of its draw.
    struct DrawnRange
    {
        GfxDrawRange range;
        GfxBuffer* buffer;
        uint32_t stride;
    };
    const std::vector<DrawnRange>& GetDrawnRanges() const { return m_DrawnRanges; }

    RecordingDynamicVBO& GetRecordingDynamicVBO() { return m_DynamicVBO; }
    RecordingVertexDeclarationCache& GetDeclarationCache() { return m_Declarations; }
    size_t GetLiveBufferCount() const;
    int32_t GetStateObjectCount() const { return static_cast<int32_t>(m_StateObjects.size()); }

    // Appends one call to the log (the dynamic buffer logs its draws through this too).
    template <typename... Arguments> void Record(const char* name, const std::tuple<Arguments&...>& arguments) const
    {
        if (!m_Logging)
            return;
        Call call{name, std::string()};
        std::apply([&call](auto&... values) { (AppendArgument(call.arguments, values), ...); }, arguments);
        if (!call.arguments.empty())
            call.arguments.pop_back();
        m_Calls.push_back(std::move(call));
    }

    // How arguments read in the log: numbers as text, pointers as "null" or "ptr", records briefly.
    static void AppendArgument(std::string& out, bool value) { out += value ? "true," : "false,"; }
    static void AppendArgument(std::string& out, float value) { AppendFormatted(out, "%g,", value); }
    static void AppendArgument(std::string& out, double value) { AppendFormatted(out, "%g,", value); }
    static void AppendArgument(std::string& out, const char* text)
    {
        out += text != nullptr ? text : "null";
        out += ',';
    }
    // A sheet reads as its float properties, "{name=value ...}".
    static void AppendArgument(std::string& out, const ShaderPropertySheet& sheet);
    static void AppendArgument(std::string& out, const TextureID& id) { AppendFormatted(out, "tex%d,", id.m_ID); }
    static void AppendArgument(std::string& out, const RectInt& r)
    {
        AppendFormatted(out, "(%d %d %d %d),", r.x, r.y, r.width, r.height);
    }
    static void AppendArgument(std::string& out, const ColorRGBAf& c)
    {
        AppendFormatted(out, "(%g %g %g %g),", c.r, c.g, c.b, c.a);
    }
    static void AppendArgument(std::string& out, const GfxTextureSamplingParams& p)
    {
        AppendFormatted(out, "sampler(dim %d filter %d wrap %d %d %d aniso %d bias %g mips %d space %d shadow %d),",
                        p.dimension, p.filterMode, p.wrapU, p.wrapV, p.wrapW, p.anisoLevel, double(p.mipBias),
                        int(p.hasMips), p.colorSpace, p.shadowSamplingMode);
    }
    static void AppendArgument(std::string& out, const RenderSurfaceHandle& handle)
    {
        out += handle.object != nullptr ? "surface," : "null,";
    }
    static void AppendArgument(std::string& out, const GfxRenderTargetSetup& setup)
    {
        AppendFormatted(out, "targets(%d flags %#x depth %s),", setup.colorCount, setup.flags,
                        setup.depth != nullptr ? "yes" : "no");
    }
    static void AppendArgument(std::string& out, const TextureUploadDesc& u)
    {
        AppendFormatted(out, "%dx%dx%d fmt%d mips%d flags%#x usage%d cs%d bytes%d,", u.width, u.height, u.depth,
                        u.format, u.mipCount, u.uploadFlags, u.usage, u.colorSpace, u.dataSize);
    }
    template <typename T> static void AppendArgument(std::string& out, T* pointer)
    {
        out += pointer != nullptr ? "ptr," : "null,";
    }
    template <typename T> static void AppendArgument(std::string& out, const T& value)
    {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            AppendFormatted(out, "%lld,", static_cast<long long>(value));
        else
            out += "{},";
    }

  private:
    template <typename... Values> static void AppendFormatted(std::string& out, const char* format, Values... values)
    {
        char text[128];
        std::snprintf(text, sizeof(text), format, values...);
        out += text;
    }

    template <typename State> const State* FindOrCreateState(const void* descriptor, size_t size) const;
    // Takes the sheet's built-in vectors into m_BoundBuiltinVectors.
    void KeepPerDrawBuiltinVectors(const ShaderPropertySheet& sheet) const;

    // The behaviour of each abstract operation beyond logging; the rest answer a default value.
    template <typename Result, GfxOperation Operation, typename Tuple> Result Answer(Tuple arguments) const;

    mutable std::vector<Call> m_Calls;
    std::vector<ConstantBufferUpload> m_ConstantBufferUploads;
    mutable Vector4f m_BoundBuiltinVectors[kBuiltinVectorCount] = {};
    std::vector<DrawnRange> m_DrawnRanges;
    mutable std::map<std::string, std::unique_ptr<uint8_t[]>> m_StateObjects;
    mutable RecordingDynamicVBO m_DynamicVBO;
    mutable RecordingVertexDeclarationCache m_Declarations;
    mutable RectInt m_Viewport{0, 0, 64, 64};
    mutable RectInt m_ScissorRect{0, 0, 0, 0};
    mutable bool m_ScissorEnabled = false;
    mutable bool m_SRGBWrite = false;
    mutable bool m_Wireframe = false;
    mutable bool m_ShaderActive[8] = {};
    mutable GfxRenderTargetSetup m_ActiveTargets{};
    bool m_Valid = true;
    bool m_Recovers = true;
    mutable bool m_PresentAfterDraw = true;
    bool m_FailSurfaceCreation = false;
    bool m_FrameMaintenanceAfterRendering = true;
    int32_t m_RenderJobCount = 0;
    int32_t m_MinRenderNodesPerJob = 0;
    bool m_Logging = true;
    RenderSurfaceBase m_BackBufferSurfaces[2] = {};
};

template <typename State> const State* RecordingGfxDevice::FindOrCreateState(const void* descriptor, size_t size) const
{
    const std::string key(static_cast<const char*>(descriptor), size);
    std::unique_ptr<uint8_t[]>& object = m_StateObjects[std::string(1, static_cast<char>(sizeof(State))) + key];
    if (object == nullptr)
    {
        object.reset(new uint8_t[sizeof(State)]);
        std::memcpy(object.get(), descriptor, size);
    }
    return reinterpret_cast<const State*>(object.get());
}

template <typename Result, GfxOperation Operation, typename Tuple>
Result RecordingGfxDevice::Answer(Tuple arguments) const
{
    auto* self = const_cast<RecordingGfxDevice*>(this);
    constexpr auto kOp = Operation;
    if constexpr (kOp == GfxOperation::CreateBlendState)
        return const_cast<DeviceBlendState*>(
            FindOrCreateState<DeviceBlendState>(&std::get<0>(arguments), sizeof(GfxBlendState)));
    else if constexpr (kOp == GfxOperation::CreateDepthState)
        return const_cast<DeviceDepthState*>(
            FindOrCreateState<DeviceDepthState>(&std::get<0>(arguments), sizeof(GfxDepthState)));
    else if constexpr (kOp == GfxOperation::CreateStencilState)
        return const_cast<DeviceStencilState*>(
            FindOrCreateState<DeviceStencilState>(&std::get<0>(arguments), sizeof(GfxStencilState)));
    else if constexpr (kOp == GfxOperation::CreateRasterState)
        return const_cast<DeviceRasterState*>(
            FindOrCreateState<DeviceRasterState>(&std::get<0>(arguments), sizeof(GfxRasterState)));
    else if constexpr (kOp == GfxOperation::SetSRGBWrite)
        m_SRGBWrite = std::get<0>(arguments);
    else if constexpr (kOp == GfxOperation::GetSRGBWrite)
        return m_SRGBWrite;
    else if constexpr (kOp == GfxOperation::SetWireframe)
        m_Wireframe = std::get<0>(arguments);
    else if constexpr (kOp == GfxOperation::GetWireframe)
        return m_Wireframe;
    else if constexpr (kOp == GfxOperation::SetViewport)
        m_Viewport = std::get<0>(arguments);
    else if constexpr (kOp == GfxOperation::GetViewport)
        return m_Viewport;
    else if constexpr (kOp == GfxOperation::SetScissorRect)
    {
        m_ScissorRect = std::get<0>(arguments);
        m_ScissorEnabled = true;
    }
    else if constexpr (kOp == GfxOperation::DisableScissor)
        m_ScissorEnabled = false;
    else if constexpr (kOp == GfxOperation::IsScissorEnabled)
        return m_ScissorEnabled;
    else if constexpr (kOp == GfxOperation::GetScissorRect)
        return m_ScissorRect;
    else if constexpr (kOp == GfxOperation::SetShadersMainThread)
        self->GfxThreadableDevice::SetShadersMainThread(std::get<0>(arguments), std::get<1>(arguments),
                                                        std::get<2>(arguments));
    else if constexpr (kOp == GfxOperation::SetShaderPropertiesCopied)
        KeepPerDrawBuiltinVectors(std::get<0>(arguments));
    else if constexpr (kOp == GfxOperation::DestroySubProgram)
        self->GfxThreadableDevice::DestroySubProgram(std::get<0>(arguments));
    else if constexpr (kOp == GfxOperation::IsShaderActive)
        return m_ShaderActive[std::get<0>(arguments) & 7];
    else if constexpr (kOp == GfxOperation::CreateBuffer)
    {
        auto* buffer = new RecordingGfxBuffer();
        buffer->desc = std::get<0>(arguments);
        buffer->bytes.assign(buffer->desc.size, 0);
        if (const void* initial = std::get<1>(arguments))
            std::memcpy(buffer->bytes.data(), initial, buffer->desc.size);
        LinkDeviceBuffer(*self, *buffer);
        return buffer;
    }
    else if constexpr (kOp == GfxOperation::UpdateBuffer)
    {
        auto* buffer = static_cast<RecordingGfxBuffer*>(std::get<0>(arguments));
        if (buffer != nullptr && std::get<1>(arguments) != nullptr)
            std::memcpy(buffer->bytes.data(), std::get<1>(arguments), buffer->bytes.size());
    }
    else if constexpr (kOp == GfxOperation::BeginBufferWrite)
    {
        auto* buffer = static_cast<RecordingGfxBuffer*>(std::get<0>(arguments));
        const size_t offset = std::get<1>(arguments);
        const size_t size = std::get<2>(arguments);
        if (buffer == nullptr || offset > buffer->bytes.size() || size > buffer->bytes.size() - offset)
            return static_cast<void*>(nullptr);
        ++buffer->openWrites;
        return static_cast<void*>(buffer->bytes.data() + offset);
    }
    else if constexpr (kOp == GfxOperation::EndBufferWrite)
    {
        if (auto* buffer = static_cast<RecordingGfxBuffer*>(std::get<0>(arguments)))
            --buffer->openWrites;
    }
    else if constexpr (kOp == GfxOperation::DeleteBuffer)
    {
        if (auto* buffer = static_cast<RecordingGfxBuffer*>(std::get<0>(arguments)))
        {
            UnlinkDeviceBuffer(*self, *buffer);
            delete buffer;
        }
    }
    else if constexpr (kOp == GfxOperation::GetActiveRenderColorSurface)
    {
        const int32_t index = std::get<0>(arguments);
        return RenderSurfaceHandle(index >= 0 && index < m_ActiveTargets.colorCount ? m_ActiveTargets.color[index]
                                                                                    : nullptr);
    }
    else if constexpr (kOp == GfxOperation::GetActiveRenderDepthSurface)
        return RenderSurfaceHandle(m_ActiveTargets.depth);
    else if constexpr (kOp == GfxOperation::GetActiveRenderTargetCount)
        return m_ActiveTargets.colorCount;
    else if constexpr (kOp == GfxOperation::SetRenderTargetsImpl)
        m_ActiveTargets = std::get<0>(arguments);
    else if constexpr (kOp == GfxOperation::GetRenderSurfaceSize)
        return sizeof(RenderSurfaceBase);
    else if constexpr (kOp == GfxOperation::CreateColorRenderSurfacePlatform ||
                       kOp == GfxOperation::CreateDepthRenderSurfacePlatform)
        return !m_FailSurfaceCreation;
    else if constexpr (kOp == GfxOperation::IsPresentAfterDraw)
        return m_PresentAfterDraw;
    else if constexpr (kOp == GfxOperation::BeginFrame)
        self->SetInsideFrame(true);
    else if constexpr (kOp == GfxOperation::EndFrame)
        self->SetInsideFrame(false);
    else if constexpr (kOp == GfxOperation::GetDynamicVBO)
        return static_cast<DynamicVBO&>(m_DynamicVBO);
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}
