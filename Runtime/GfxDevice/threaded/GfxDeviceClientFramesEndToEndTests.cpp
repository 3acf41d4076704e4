/*
 * Runs the same three frames of rendering on a direct device, an unthreaded client and a threaded
 * client, and compares what reaches the real device. ThreeFrames issues the work,
 * FramesRecordingDevice logs it with hashes of the bytes, and RunIn sets up one mode, runs the
 * frames and copies the log out before the device is destroyed. The logs are compared in order, so
 * a lost, repeated or reordered call fails the test as surely as a wrong byte. Shader binding is
 * left out of the comparison with the direct device, which refuses the client's way of doing it.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"

#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace GfxDeviceClientFramesEndToEndTests
{

namespace
{
using Call = RecordingGfxDevice::Call;

// Equal bytes give equal hashes within one run of the program, which is enough here because all
// three modes run in the same process. The values are not fit to be stored as expected results.
uint64_t Hash(const uint8_t* bytes, size_t size)
{
    return std::hash<std::string>{}(std::string(reinterpret_cast<const char*>(bytes), size));
}

// Logs the bytes of what it receives (as hashes) and answers readbacks as a device that has them.
class FramesRecordingDevice : public RecordingGfxDevice
{
  public:
    void UploadTexture2D(TextureID texture, const TextureUploadDesc& upload) override
    {
        const uint64_t hash = Hash(upload.data, static_cast<size_t>(upload.dataSize));
        Record("UploadTexture2D", std::tie(texture.m_ID, upload.dataSize, hash));
    }
    void SetShadersThreadable(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* buffers) override
    {
        // The base class logs the call first, so each ShaderValues entry follows its own
        // SetShadersThreadable. The vertex stage is read without a null check, so every binding
        // that gets here must have a vertex program's parameters and buffer.
        RecordingGfxDevice::SetShadersThreadable(programs, parameters, buffers);
        const uint64_t hash = Hash(buffers[kShaderVertex], parameters[kShaderVertex]->GetValuesSize());
        Record("ShaderValues", std::tie(hash));
    }
    void QueueAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request) override
    {
        Record("QueueAsyncReadback", std::tie(request.texture.m_ID, request.mipLevel));
        // The status is 1 from the queueing until UpdateAsyncReadbackData sets it to 0. The frame
        // loop checks for that 0 after a waiting update, which shows that the update has reached
        // the device by the time the call returns.
        data->status = 1;
    }
    void UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait) override
    {
        Record("UpdateAsyncReadbackData", std::tie(wait));
        data->status = 0;
    }
};

class StagedProgram : public GpuProgram
{
  public:
    explicit StagedProgram(int32_t stage) { m_Stage = stage; }
};

VertexChannelLayout PositionLayout()
{
    VertexChannelLayout layout{};
    layout.channels[0].format = 1;
    layout.channels[0].dimension = 3;
    return layout;
}

// Three frames of a renderer's work; the display list's commands are recorded in the first frame
// and played in the other two where the device records, and issued each frame where it does not.
struct ThreeFrames
{
    GfxDevice& device;
    // Null for the direct device, which has no display lists; Run uses it to choose between
    // issuing the list's commands and recording them.
    GfxDeviceClient* client;
    std::vector<uint8_t> streamed = std::vector<uint8_t>(10u << 20);
    std::vector<uint8_t> shared = std::vector<uint8_t>(256);
    GpuProgramParameters parameters;
    StagedProgram vertex{kShaderVertex};
    ShaderPropertySheet sheets[3];
    GfxDisplayList* list = nullptr;

    ThreeFrames(GfxDevice& inDevice, GfxDeviceClient* inClient) : device(inDevice), client(inClient)
    {
        // The first term repeats every 256 bytes, and the second shifts the pattern by one for
        // each 4096-byte block: byte 0 is 0, byte 4096 is 126976 + 1, which is 1 as a byte. A
        // large upload whose neighbouring blocks were swapped or repeated therefore gets another
        // hash.
        for (size_t i = 0; i < streamed.size(); ++i)
            streamed[i] = static_cast<uint8_t>(i * 31 + i / 4096);
        for (size_t i = 0; i < shared.size(); ++i)
            shared[i] = static_cast<uint8_t>(255 - i);
        parameters.AddVectorParam("e2e_tint", 0, 0, kParamTypeFloat, 4, -1, -1, nullptr);
        // Comes after the parameter is added, as the size it works out is the number of bytes that
        // the recording device hashes.
        parameters.ComputeValuesSize();
        // The sheets differ in the first component alone, 0, 1 and 2, so a play that used the
        // wrong sheet shows up in the hash of the shader values.
        for (int i = 0; i < 3; ++i)
            sheets[i].SetVector(FastPropertyName("e2e_tint"), Vector4f(float(i), 1, 2, 3));
    }

    // Shared by both paths, so the direct device is given the same commands that a client records.
    // The value buffers are left null here; on a client the tint comes from the sheet given to
    // EndRecording or Call.
    void ListBody()
    {
        device.SetViewport(RectInt{0, 0, 64, 64});
        const GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex};
        const GpuProgramParameters* layouts[kShaderTypeCount] = {nullptr, &parameters};
        const uint8_t* buffers[kShaderTypeCount] = {};
        device.SetShadersMainThread(programs, layouts, buffers);
        device.SetScissorRect(RectInt{1, 1, 8, 8});
    }

    void Run()
    {
        RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(30), 64, 64, 1, 1, 2, 4, 0);
        RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(31), 64, 64, 1, 1, 2, 2, 0);
        VertexDeclaration* declaration = device.GetVertexDeclaration(PositionLayout());
        GfxBufferDesc desc{};
        desc.size = 36;
        std::vector<uint8_t> vertices(36, 7);
        GfxBuffer* buffer = device.CreateBuffer(desc, vertices.data(), 0);
        GfxAsyncReadbackData* readback = device.CreateAsyncReadbackData();
        for (int frame = 0; frame < 3; ++frame)
        {
            device.BeginFrame();
            GfxRenderTargetSetup setup;
            // Fields that are not set below are zero, so no leftover stack bytes can make the
            // modes differ.
            std::memset(&setup, 0, sizeof(setup));
            setup.color[0] = color.object;
            setup.depth = depth.object;
            setup.colorCount = 1;
            setup.cubemapFace = -1;
            device.SetRenderTargets(setup);
            // The red component is 0, 0.1 and 0.2 in turn, so a clear that lands in the wrong
            // frame changes the log.
            device.Clear(7, ColorRGBAf(0.1f * frame, 0, 0, 1), 1.0f, 0);

            DynamicVBO& vbo = device.GetCachedDynamicVBO();
            DynamicVBOChunkHandle chunk;
            if (vbo.AcquireChunk(12, 3, 2, 3, 0, &chunk))
            {
                // Fills the three 12-byte vertices, 36 bytes, with 40, 41 or 42 depending on the
                // frame. The drawn bytes then tell whether a later frame overwrote a chunk before
                // it was drawn.
                std::memset(chunk.vbPtr, 40 + frame, 36);
                const uint16_t indices[3] = {0, 1, 2};
                std::memcpy(chunk.ibPtr, indices, sizeof(indices));
            }
            // The chunk must be filled before it is released, and released before it is drawn.
            vbo.ReleaseChunk(chunk, 3, 3);
            vbo.DrawChunk(chunk, declaration, nullptr, 0);
            const GfxVertexStream stream{buffer, 12, 0};
            GfxDrawRange range{};
            range.vertexCount = 3;
            device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration);

            TextureUploadDesc upload;
            upload.data = streamed.data();
            upload.dataSize = static_cast<int32_t>(streamed.size());
            upload.width = upload.height = 1024;
            // Each frame uploads the same 10 MiB to another texture, and the small upload that
            // follows uses other flags and its own data, so both forms pass through the stream in
            // every frame.
            device.UploadTexture2D(TextureID(40 + frame), upload);
            upload.data = shared.data();
            upload.dataSize = static_cast<int32_t>(shared.size());
            upload.width = upload.height = 8;
            upload.uploadFlags = 1;
            device.UploadTexture2D(TextureID(50 + frame), upload);

            // On the threaded client this blocks in the middle of the frame until the render
            // thread has caught up. On the unthreaded one the insert returns 0 and the wait
            // returns at once.
            device.WaitOnCPUFence(device.InsertCPUFence());
            // Moves the device to this thread and back inside an open frame, which must not
            // disturb the order of the calls around it.
            device.AcquireThreadOwnership();
            device.ReleaseThreadOwnership();

            if (client == nullptr)
                ListBody();
            else if (frame == 0)
            {
                EXPECT_TRUE(client->BeginRecording());
                ListBody();
                // The commands recorded in the first frame also reach the device once with sheet
                // 0, which makes three bindings in all together with the two calls of the list.
                EXPECT_TRUE(client->EndRecording(&list, &sheets[0]));
            }
            else
                list->Call(&sheets[frame]);

            device.EndFrame();
            device.PresentFrame();
            device.QueueAsyncReadback(readback, AsyncReadbackRequest{TextureID(30), 0, RectInt{0, 0, 4, 4}});
            device.UpdateAsyncReadbackData(readback, true);
            // The client must have brought the status back by the time the waiting update returns,
            // with no further synchronisation.
            EXPECT_EQ(readback->status, 0);
            device.SynchronizeStats();
        }
        device.DeleteAsyncReadbackData(readback);
        device.DeleteBuffer(buffer);
        device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
        // The direct device leaves the list null, as it recorded nothing.
        if (list != nullptr)
            list->Release();
    }
};

class GfxDeviceClientThreeFramesTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        // Installed after the base set-up and before a device is created, so the real device in
        // all three modes is a FramesRecordingDevice.
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<FramesRecordingDevice>);
        InitializeJobSystem();
    }
    void TearDown() override
    {
        // The job system is shut down last, the reverse of SetUp, so it is still there while the
        // base class tears down.
        GfxDeviceClientTest::TearDown();
        ShutdownJobSystem();
    }
    struct Run
    {
        std::vector<Call> calls;
        std::vector<std::vector<uint8_t>> drawnBytes;
    };
    Run RunIn(const char* mode)
    {
        // Cleared first so that the mode of the previous run does not stay set beside the new one.
        GetBootConfigData().Clear();
        GetBootConfigData().Set(mode, "");
        GfxDevice* device = CreateGfxDevice(4);
        EXPECT_NE(device, nullptr);
        // The cast gives null for the direct device, which is how ThreeFrames learns that it has
        // no client.
        client = dynamic_cast<GfxDeviceClient*>(device);
        {
            // The direct device refuses the client's way of binding shaders, with an error.
            LogCapture refused;
            ThreeFrames(*device, client).Run();
        }
        // Everything has run once the render thread hands the device over.
        device->AcquireThreadOwnership();
        auto& real = static_cast<RecordingGfxDevice&>(GetRealGfxDevice());
        Run run;
        for (const Call& call : real.GetCalls())
        {
            // The hand-overs are the threaded client's own, and the render thread asks the
            // device's state before it fills or draws a dynamic chunk.
            if (call.name != "AcquireThreadOwnership" && call.name != "ReleaseThreadOwnership" &&
                call.name != "IsValidState")
                run.calls.push_back(call);
        }
        // Both logs are copied while this thread owns the device, and before DestroyGfxDevice
        // takes the recording away with it.
        for (const RecordingDynamicVBO::DrawnChunk& drawn : real.GetRecordingDynamicVBO().drawn)
            run.drawnBytes.push_back(drawn.vertexBytes);
        device->ReleaseThreadOwnership();
        DestroyGfxDevice();
        // The fixture's pointer would otherwise dangle, as the device it named has just been
        // destroyed.
        client = nullptr;
        return run;
    }
};

// The direct device binds shaders only the way the client does (and refuses the other).
std::vector<Call> WithoutShaderBinding(std::vector<Call> calls)
{
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const Call& call) {
                                   return call.name == "SetShadersMainThread" || call.name == "SetShadersThreadable" ||
                                          call.name == "ShaderValues";
                               }),
                calls.end());
    return calls;
}

TEST_F(GfxDeviceClientThreeFramesTest, TheRenderThreadGivesTheDeviceTheCallsAndBytesOfTheDirectDevice)
{
    const Run direct = RunIn("force-gfx-direct");
    const Run unthreaded = RunIn("force-gfx-st");
    const Run threaded = RunIn("force-gfx-mt");
    // The two clients must agree completely, shader values included; only the comparison with the
    // direct device needs the filter.
    EXPECT_EQ(threaded.calls, unthreaded.calls);
    EXPECT_EQ(WithoutShaderBinding(threaded.calls), WithoutShaderBinding(direct.calls));
    // The counts guard against logs that agree because they are equally empty or cut short: one
    // clear and one shader binding are expected for each of the three frames.
    EXPECT_EQ(std::count_if(threaded.calls.begin(), threaded.calls.end(),
                            [](const Call& call) { return call.name == "Clear"; }),
              3);
    EXPECT_EQ(std::count_if(threaded.calls.begin(), threaded.calls.end(),
                            [](const Call& call) { return call.name == "ShaderValues"; }),
              3);
    EXPECT_EQ(threaded.drawnBytes, direct.drawnBytes);
    EXPECT_EQ(threaded.drawnBytes.size(), 3u);
    // The three plays of the list bound three different tints.
    std::vector<Call> values;
    std::copy_if(threaded.calls.begin(), threaded.calls.end(), std::back_inserter(values),
                 [](const Call& call) { return call.name == "ShaderValues"; });
    ASSERT_EQ(values.size(), 3u);

    // Neighbouring plays are compared, so a list that kept the values of its recording, or of the
    // play before, would fail.
    EXPECT_NE(values[0], values[1]);
    EXPECT_NE(values[1], values[2]);
}
} // namespace

} // namespace GfxDeviceClientFramesEndToEndTests
