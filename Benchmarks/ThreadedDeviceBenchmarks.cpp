// Draw set-ups through the threaded device client against the same calls made directly on the
// same recording device: the main thread's cost of writing the commands, and the whole batch
// until the render thread has run it (closed by a cross-thread program creation, which waits for
// every earlier command). And the main thread's cost of playing a recorded display list against
// issuing its operations through the client.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/BootConfigData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
// One set-up is four device calls, so an iteration makes 400,000 calls. The item rate counts
// set-ups, not calls.
constexpr int kDrawSetups = 100000;

// The inputs that stay the same for a whole run. The blend state is created by the device passed
// in, so a DrawSetupState has to be used with that same device.
struct DrawSetupState
{
    explicit DrawSetupState(GfxDevice& device)
    {
        GfxBlendState descriptor{};
        descriptor.targets[0].writeMask = 15;
        blend = device.CreateBlendState(descriptor);
        // The two texture IDs are plain numbers; the benchmark creates no textures for them.
        bindings[0] = GfxTextureBinding{0, 0, 0, TextureID(11)};
        bindings[1] = GfxTextureBinding{1, 1, 0, TextureID(12)};
        for (int i = 0; i < 16; ++i)
            constants[i] = static_cast<float>(i);
    }
    DeviceBlendState* blend;
    GfxTextureBinding bindings[2];
    float constants[16];
};

// Takes the base interface, so the same loop drives the recording device directly and the threaded
// client, and the difference between the timings comes from the device behind the reference.
void RunDrawSetups(GfxDevice& device, DrawSetupState& setup)
{
    Matrix4x4f world = Matrix4x4f::identity;
    for (int i = 0; i < kDrawSetups; ++i)
    {
        // Makes each matrix in a batch differ from the one before. Every value up to 99,999 is
        // exact in a float.
        world.m_Data[12] = static_cast<float>(i);
        device.SetWorldMatrix(world);
        device.SetBlendState(setup.blend);
        device.SetTextures(kShaderFragment, 2, setup.bindings);
        // Sends 16 floats, 64 bytes. The sizeof works because constants is an array member; with a
        // pointer it would give the pointer's size.
        device.UpdateConstantBuffer(1, setup.constants, sizeof(setup.constants));
    }
}

// The baseline without a second thread: the calls run on the calling thread, so the ordinary timer
// covers them completely.
void BM_DrawSetupsDirect(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetLogging(false);
    DrawSetupState setup(device);
    for (auto _ : state)
        RunDrawSetups(device, setup);
    state.SetItemsProcessed(state.iterations() * kDrawSetups);
}

GfxDeviceClient* CreateThreadedClient()
{
    // The creator has to be registered before the client is made, because the client's real device
    // comes from it. That is also what makes the cast of GetRealDevice to RecordingGfxDevice
    // valid.
    SetRealGfxDeviceCreator(kGfxRendererMetal, &RecordingGfxDevice::CreateForRenderer);
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDeviceClient(kGfxRendererMetal, 0, true));
    // Set before the first command reaches the worker.
    static_cast<RecordingGfxDevice*>(client->GetRealDevice())->SetLogging(false);
    return client;
}

// Waits until the render thread has run everything written before it.
void CloseBatch(GfxDevice& device)
{
    // The source is empty because the program itself is of no interest. The call has to return an
    // object made on the render thread, and that forces the wait; the result is deleted at once.
    dynamic_array<uint8_t> source(kMemTempAlloc);
    GpuProgramCreationRecord record;
    delete device.CreateGpuProgram(1, source, record);
}

// Times the writing of commands alone. The span is measured by hand and the wait for the render
// thread falls outside it, so the registration must ask for manual time.
void BM_DrawSetupsThreadedMainThread(benchmark::State& state)
{
    GfxDeviceClient* client = CreateThreadedClient();
    DrawSetupState setup(*client);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        RunDrawSetups(*client, setup);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Drains the queue after the clock has been read, so the next iteration does not start
        // behind commands left over from this one.
        CloseBatch(*client);
    }
    state.SetItemsProcessed(state.iterations() * kDrawSetups);
    VORUN_DELETE(client, kMemGfxDevice);
}

// Has the same loop as the main-thread variant, but CloseBatch is inside the measured time, so the
// result includes running the commands on the render thread.
void BM_DrawSetupsThreadedWholeBatch(benchmark::State& state)
{
    GfxDeviceClient* client = CreateThreadedClient();
    DrawSetupState setup(*client);
    for (auto _ : state)
    {
        RunDrawSetups(*client, setup);
        CloseBatch(*client);
    }
    state.SetItemsProcessed(state.iterations() * kDrawSetups);
    VORUN_DELETE(client, kMemGfxDevice);
}

constexpr int kDraws = 100000;

// One stream, one range, the same buffers every draw.
struct DrawState
{
    // Creates the buffer and the vertex declaration through the device that will draw with them.
    // Three vertices at a stride of 16 use 48 of the buffer's 1,024 bytes.
    explicit DrawState(GfxDevice& inDevice) : device(inDevice)
    {
        GfxBufferDesc desc{};
        desc.size = 1024;
        stream.buffer = device.CreateBuffer(desc, nullptr, 0);
        stream.stride = 16;
        VertexChannelLayout layout{};
        layout.channels[0].format = 1;
        layout.channels[0].dimension = 3;
        declaration = device.GetVertexDeclaration(layout);
        range.vertexCount = 3;
    }
    // Calls the device, so a DrawState must be destroyed before its device is.
    ~DrawState() { device.DeleteBuffer(stream.buffer); }
    void Run()
    {
        for (int i = 0; i < kDraws; ++i)
            device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration);
    }
    // Not owned; the caller keeps the device alive for longer than this object.
    GfxDevice& device;
    GfxVertexStream stream{};
    GfxDrawRange range{};
    VertexDeclaration* declaration = nullptr;
};

void BM_DrawBuffersDirect(benchmark::State& state)
{
    // Declared before draws, and so destroyed after it, which lets the DrawState destructor still
    // reach the device.
    RecordingGfxDevice device;
    device.SetLogging(false);
    DrawState draws(device);
    for (auto _ : state)
        draws.Run();
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_DrawBuffersThreadedMainThread(benchmark::State& state)
{
    GfxDeviceClient* client = CreateThreadedClient();
    {
        // The inner scope ends the life of draws before the client is deleted below. Without it
        // the destructor would delete its buffer through a dead client.
        DrawState draws(*client);
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            draws.Run();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            CloseBatch(*client);
        }
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    VORUN_DELETE(client, kMemGfxDevice);
}

// Issue spreads the 200 operations evenly: (200 - 20) / 20 = 9 viewport calls follow each of the
// 20 shader bindings, and 20 * (1 + 9) = 200. Keep the total a multiple of the patch count, or the
// integer division drops the rest.
constexpr int kListCommands = 200;
constexpr int kListPatches = 20;

// Carries a stage and nothing else, which gives Issue a program to bind without compiling a
// shader.
class StagedProgram : public GpuProgram
{
  public:
    explicit StagedProgram(int32_t stage) { m_Stage = stage; }
};

// 200 operations, 20 of them shader bindings whose one vector value each play reads again.
struct DisplayListState
{
    DisplayListState()
    {
        // The order matters: the creator and the threading setting must be in place when
        // CreateGfxDevice reads them. The cast to GfxDeviceClient relies on getting a threaded
        // device, and the cast below it on the recording device being the one wrapped.
        SetRealGfxDeviceCreator(kGfxRendererMetal, &RecordingGfxDevice::CreateForRenderer);
        GetBootConfigData().Set("force-gfx-mt", "");
        client = static_cast<GfxDeviceClient*>(CreateGfxDevice(4));
        static_cast<RecordingGfxDevice*>(client->GetRealDevice())->SetLogging(false);
        for (int i = 0; i < kListPatches; ++i)
        {
            // The parameter and the sheet's value use the same name, so binding i finds its vector
            // (i, 0, 0, 1) in the sheet. The values size is computed once the parameter has been
            // added.
            parameters[i].AddVectorParam(names[i].c_str(), 0, 0, kParamTypeFloat, 4, -1, -1, nullptr);
            parameters[i].ComputeValuesSize();
            sheet.SetVector(FastPropertyName(names[i].c_str()), Vector4f(float(i), 0, 0, 1));
        }
    }
    ~DisplayListState()
    {
        // The list is released while the device still exists. It stays null when Record was not
        // called, as in the benchmark that issues the operations itself. Clearing the boot
        // configuration afterwards keeps the threading setting from reaching later code.
        if (list != nullptr)
            list->Release();
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
    void Issue()
    {
        const int plain = (kListCommands - kListPatches) / kListPatches;
        for (int i = 0; i < kListPatches; ++i)
        {
            // The arrays have one entry per shader type; the entries not named here are null, so a
            // vertex program is the only one bound.
            const GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex};
            const GpuProgramParameters* layouts[kShaderTypeCount] = {nullptr, &parameters[i]};
            const uint8_t* buffers[kShaderTypeCount] = {};
            client->SetShadersMainThread(programs, layouts, buffers);
            // The position (i, j) differs for every viewport within one pass, so no call repeats
            // the one before it.
            for (int j = 0; j < plain; ++j)
                client->SetViewport(RectInt{i, j, 64, 64});
        }
    }
    // Runs the same Issue between the begin and end calls, so the list holds exactly the
    // operations that the other benchmark issues. EndRecording stores the new list in the member,
    // which must happen before Call is used.
    void Record()
    {
        client->BeginRecording();
        Issue();
        client->EndRecording(&list, &sheet);
    }

    GfxDeviceClient* client = nullptr;
    // The program, the parameters and the sheet are members so that they outlive the list: the
    // destructor body releases it before any member is destroyed.
    StagedProgram vertex{kShaderVertex};
    GpuProgramParameters parameters[kListPatches];
    std::string names[kListPatches] = {"dl0",  "dl1",  "dl2",  "dl3",  "dl4",  "dl5",  "dl6",  "dl7",  "dl8",  "dl9",
                                       "dl10", "dl11", "dl12", "dl13", "dl14", "dl15", "dl16", "dl17", "dl18", "dl19"};
    ShaderPropertySheet sheet;
    GfxDisplayList* list = nullptr;
};

// Many calls per measured span, so the timer's own cost stays out of it.
constexpr int kPlaysPerIteration = 500;

// One timed span is 500 plays of 200 operations, or 100,000 operations. An item is one play, as in
// BM_DisplayListCall, so the two item rates compare directly.
void BM_DisplayListIssuedThroughTheClient(benchmark::State& state)
{
    DisplayListState lists;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPlaysPerIteration; ++i)
            lists.Issue();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        CloseBatch(*lists.client);
    }
    state.SetItemsProcessed(state.iterations() * kPlaysPerIteration);
}

// Recording happens once, before the loop, and is not timed. Each play passes the sheet again,
// because the list reads the 20 shader vectors from it at that moment.
void BM_DisplayListCall(benchmark::State& state)
{
    DisplayListState lists;
    lists.Record();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPlaysPerIteration; ++i)
            lists.list->Call(&lists.sheet);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        CloseBatch(*lists.client);
    }
    state.SetItemsProcessed(state.iterations() * kPlaysPerIteration);
}
} // namespace

// Manual time is required here, since the body reports its own span with SetIterationTime. The
// ordinary timer would also count CloseBatch.
BENCHMARK(BM_DisplayListIssuedThroughTheClient)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayListCall)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawBuffersDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBuffersThreadedMainThread)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSetupsDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSetupsThreadedMainThread)->UseManualTime()->Unit(benchmark::kMillisecond);
// Wall-clock time is used because the main thread sleeps or waits during part of the batch, and
// its CPU time would leave that part out.
BENCHMARK(BM_DrawSetupsThreadedWholeBatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
