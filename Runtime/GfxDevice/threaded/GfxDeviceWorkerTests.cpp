#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GpuProgramCreation.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace
{
class RecordedProgram : public GpuProgram
{
  public:
    RecordedProgram(int32_t kind, std::string source, uint64_t argument) : source(std::move(source)), argument(argument)
    {
        m_Kind = kind;
    }
    std::string source;
    uint64_t argument;
};

class RecordingDevice : public GfxDevice
{
  public:
    GpuProgram* CreateGpuProgram(int32_t kind, const dynamic_array<uint8_t>& source, uint64_t argument) override
    {
        creatingThread = Platform::GetCurrentThreadId();
        if (kind < 0)
            return nullptr;
        return new RecordedProgram(kind, std::string(source.begin(), source.end()), argument);
    }
    std::atomic<Platform::ThreadId> creatingThread{};
};

enum TestCommand : uint32_t
{
    kCommandCreateGpuProgram = 1,
    kCommandQuit = 2,
};

// The worker's read loop, cut down to the two commands these tests need.
void* RunWorker(void* userData)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(userData);
    ThreadedStreamBuffer& stream = *worker.GetStream();
    for (;;)
    {
        const uint32_t command = stream.ReadValueType<uint32_t>();
        stream.ReadReleaseData();
        if (command == kCommandCreateGpuProgram)
            GfxDeviceWorker::CreateGpuProgramOnRenderThread(worker.GetGpuProgramCreationQueue(),
                                                            *worker.GetRealDevice());
        else if (command == kCommandQuit)
            return nullptr;
    }
}

class GfxDeviceWorkerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        worker = CreateGfxDeviceWorker(&stream);
        worker->SetRealDevice(&device);
        ASSERT_TRUE(renderThread.Run(RunWorker, worker));
    }
    void TearDown() override
    {
        stream.WriteValueType<uint32_t>(kCommandQuit);
        stream.WriteSubmitData(true);
        renderThread.WaitForExit();
        VORUN_DELETE(worker, kMemNewDelete);
    }

    GpuProgram* Create(int32_t kind, const std::string& source, uint64_t argument, bool sendCommand)
    {
        GpuProgram* result = nullptr;
        GpuProgramCreateRequest* request =
            QueueGpuProgramCreation(worker->GetGpuProgramCreationQueue(), kind,
                                    reinterpret_cast<const uint8_t*>(source.data()), source.size(), argument, &result);
        if (sendCommand)
        {
            stream.WriteValueType<uint32_t>(kCommandCreateGpuProgram);
            stream.WriteSubmitData(true);
        }
        else
            stream.WakeReader();
        FinishGpuProgramCreation(request);
        return result;
    }

    ThreadedStreamBuffer stream{ThreadedStreamBuffer::kModeThreaded, 4096, kMemTest};
    RecordingDevice device;
    GfxDeviceWorker* worker = nullptr;
    Thread renderThread;
};

TEST_F(GfxDeviceWorkerTest, TheCreateCommandBuildsTheProgramOnTheRenderThread)
{
    GpuProgram* program = Create(5, "void main() {}", 0x1234567890ull, true);
    ASSERT_NE(program, nullptr);
    RecordedProgram& recorded = *static_cast<RecordedProgram*>(program);
    EXPECT_EQ(recorded.GetKind(), 5);
    EXPECT_EQ(recorded.source, "void main() {}");
    EXPECT_EQ(recorded.argument, 0x1234567890ull);
    EXPECT_NE(device.creatingThread.load(), Platform::GetCurrentThreadId());
    delete program;

    // A program the device refuses comes back null.
    EXPECT_EQ(Create(-1, "x", 0, true), nullptr);
}

TEST_F(GfxDeviceWorkerTest, AWaitingWorkerServesARequestWithoutACommand)
{
    for (int i = 0; i < 3; ++i)
    {
        GpuProgram* program = Create(7 + i, "frag", i, false);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetKind(), 7 + i);
        delete program;
    }
}
} // namespace
