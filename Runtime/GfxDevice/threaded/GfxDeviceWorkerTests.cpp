#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GpuProgramCreation.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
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

    GpuProgram* Create(int32_t kind, const std::string& source, GpuProgramCreationRecord& record, bool sendCommand)
    {
        GpuProgram* result = nullptr;
        GpuProgramCreateRequest* request = QueueGpuProgramCreation(
            worker->GetGpuProgramCreationQueue(), kind, reinterpret_cast<const uint8_t*>(source.data()), source.size(),
            reinterpret_cast<uintptr_t>(&record), &result);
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
    RecordingGfxDevice device;
    GfxDeviceWorker* worker = nullptr;
    Thread renderThread;
};

TEST_F(GfxDeviceWorkerTest, TheCreateCommandBuildsTheProgramOnTheRenderThread)
{
    GpuProgramCreationRecord record;
    GpuProgram* program = Create(5, "void main() {}", record, true);
    ASSERT_NE(program, nullptr);
    RecordedGpuProgram& recorded = *static_cast<RecordedGpuProgram*>(program);
    EXPECT_EQ(recorded.programType, 5);
    EXPECT_EQ(recorded.source, "void main() {}");
    EXPECT_EQ(recorded.record, &record);
    EXPECT_NE(recorded.creatingThread, Platform::GetCurrentThreadId());
    delete program;

    // A program the device refuses comes back null.
    EXPECT_EQ(Create(-1, "x", record, true), nullptr);
}

TEST_F(GfxDeviceWorkerTest, AWaitingWorkerServesARequestWithoutACommand)
{
    GpuProgramCreationRecord record;
    for (int i = 0; i < 3; ++i)
    {
        GpuProgram* program = Create(7 + i, "frag", record, false);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(static_cast<RecordedGpuProgram*>(program)->programType, 7 + i);
        delete program;
    }
}
} // namespace
