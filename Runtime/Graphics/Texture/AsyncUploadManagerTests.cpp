/*
 * Tests streaming uploads from two sides: with commands built by hand and stepped under a fake
 * clock, and through textures that queue and await their own uploads with the process-wide
 * managers. A recording device takes the uploads, so most results are judged by the names and
 * arguments of its calls. A read issued in one step can be uploaded in a later step at the
 * earliest, so the tests wait for the current read between steps. Graphics capabilities, the
 * current directory and the job system are shared by the process, and tests that change them
 * restore them at the end.
 */
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"

#include "Platform/Crunch/Crunch.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Texture/AsyncUploadRingBuffer.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// The test clock: advances by a set step each time it is read.
double g_Now = 0.0;
// Seconds added by each reading of the clock. At zero, time stands still and a slice above zero
// does not run out, however slow the machine is; 0.001 puts each reading one millisecond after the
// last.
double g_Step = 0.0;
double TestClock()
{
    // The time before the step is returned, so the first reading after a reset is 0 and the next
    // one is g_Step.
    const double now = g_Now;
    g_Now += g_Step;
    return now;
}

// Runs a manager of its own over a reader of its own, apart from the process-wide pair. The
// manager keeps a pointer to the reader, so m_Reader is declared before m_Manager and is destroyed
// after it.
class AsyncUploadManagerTest : public TextureTest
{
  protected:
    AsyncUploadManagerTest()
    {
        // The clock variables are globals and outlive a fixture; without the reset, a step set by
        // one test would shorten the slices of the next one in the same process.
        g_Now = 0.0;
        g_Step = 0.0;
        // Each test runs in a process of its own, several at once: one file per process.
        m_Path = testing::TempDir() + "AsyncUploadManagerTest-" + std::to_string(::getpid()) + ".res";
        // Two MiB cover the largest read made from this file: 1536 KiB at offset 16 ends at byte
        // 1572880 of 2097152.
        WriteFile(m_Path, 2 * 1024 * 1024);
        m_Manager = std::make_unique<AsyncUploadManager>(&m_Reader, &TestClock);
    }
    ~AsyncUploadManagerTest() override
    {
        // Every read is finished before the manager goes.
        Drain();
        // Reset by hand so that the manager is gone before its stream file is removed, instead of
        // at member destruction after this body.
        m_Manager.reset();
        std::remove(m_Path.c_str());
    }

    // Fills the file with bytes that go up in steps of 7 and wrap at 256. As 7 and 256 share no
    // factor, the pattern repeats only after 256 bytes.
    static void WriteFile(const std::string& path, size_t size)
    {
        std::vector<char> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a read can be issued for it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }

    // A 4x4 RGBA32 command of the given dimension (64 bytes at offset 16 of the file).
    AsyncUploadHandle Queue(int32_t textureID, int32_t dimension = 2, const std::string& path = {},
                            uint64_t imageSize = 64)
    {
        AsyncUploadCommand* command = m_Manager->AcquireCommand();
        command->textureID = textureID;
        command->textureName = ("tex" + std::to_string(textureID)).c_str();
        // The packed word holds what GetMipCount and GetDimension take out again: the mip count in
        // the low 8 bits and the dimension in bits 14 to 17. The dimension selects the device
        // call, for example 2 for UploadTexture2D and 3 for UploadTexture3D.
        command->packedSampler = PackAsyncUploadWord(1, 1, dimension, 0, GLTextureSettings());
        command->format = kTexFormatRGBA32;
        command->width = 4;
        command->height = 4;
        command->depth = 1;
        // The command holds one image, so total, element and face size are the same. Tests that
        // pass another dimension keep these sizes, as they count device calls and do not look at
        // the bytes.
        command->imageSize = imageSize;
        command->elementSize = imageSize;
        command->faceDataSize = imageSize;
        command->imageCount = 1;
        command->filePath = (path.empty() ? m_Path : path).c_str();
        command->fileOffset = 16;
        return m_Manager->QueueUploadCommand(command);
    }

    // One manager step with a 1 MiB ring unless told otherwise. A stop id of 0 matches no texture,
    // so uploads are then bounded by the slice alone.
    void Step(int32_t sliceMs, int32_t bufferMB = 1, int32_t stopID = 0)
    {
        m_Manager->AsyncResourceUpload(m_Device.Get(), sliceMs, bufferMB, stopID);
    }

    // Steps until nothing is queued or in flight, waiting on reads between steps.
    void Drain()
    {
        // The ring exists while work is queued or in flight, so its absence ends the loop. It is
        // also absent before the first step after queuing, hence the `i == 0` clause that forces
        // one step. The limit of 200 rounds turns a stuck upload into a failed check instead of a
        // hang.
        for (int32_t i = 0; i < 200 && (m_Manager->GetRingBuffer() != nullptr || i == 0); ++i)
        {
            Step(1000);
            // Without this wait the rounds could be used up while the first read is still in
            // flight.
            m_Manager->WaitForCurrentRead();
        }
    }

    size_t UploadCount(const char* name) const { return Calls(name).size(); }

    AsyncReadManager m_Reader;
    std::string m_Path;
    std::unique_ptr<AsyncUploadManager> m_Manager;
};

TEST_F(AsyncUploadManagerTest, NothingQueuedMakesNoRing)
{
    // There is time for uploads here, so what keeps the ring from being made is the empty queue
    // and not the slice.
    Step(2);
    EXPECT_EQ(m_Manager->GetRingBuffer(), nullptr);
    EXPECT_EQ(m_Manager->GetIssuedCount(), 0);
    EXPECT_EQ(UploadCount("UploadTexture2D"), 0u);
}

TEST_F(AsyncUploadManagerTest, ReadThenUploadThenFreeTheRing)
{
    // Follows one command through its steps. A step takes completed reads first, then uploads,
    // then sizes the ring, then issues reads. The first step therefore ends with a ring and one
    // read in flight, and the upload has to wait for a later step.
    const AsyncUploadHandle handle = Queue(7);
    EXPECT_FALSE(AsyncUploadManager::IsCommandDone(handle));
    Step(2);
    ASSERT_NE(m_Manager->GetRingBuffer(), nullptr);
    // A buffer size of 1 MB is 1024 * 1024 bytes, far more than the 64 bytes of the command, so
    // the ring keeps the configured size.
    EXPECT_EQ(m_Manager->GetRingBuffer()->GetCapacity(), 1048576u);
    EXPECT_EQ(m_Manager->GetIssuedCount(), 1);
    m_Manager->WaitForCurrentRead();

    // A zero slice still takes the finished read off its slot, but uploads nothing.
    Step(0);
    // The slot is free for another read as soon as the finished one is taken off it. The command
    // itself is still waiting for its upload, which is why the handle is not done.
    EXPECT_EQ(m_Manager->GetSlotStatus(0), AsyncReadCommand::kStatusNotRequested);
    EXPECT_FALSE(AsyncUploadManager::IsCommandDone(handle));
    EXPECT_EQ(UploadCount("UploadTexture2D"), 0u);

    Step(2);
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(handle));
    EXPECT_EQ(UploadCount("UploadTexture2D"), 1u);
    // Uploading also makes one DeleteTexture call. The order of the two calls is not checked here.
    EXPECT_EQ(UploadCount("DeleteTexture"), 1u);

    // Idle again: the ring goes away.
    Step(2);
    EXPECT_EQ(m_Manager->GetRingBuffer(), nullptr);
    EXPECT_EQ(m_Manager->GetRingSize(), 0);
}

// Both reads are brought to the point of upload with zero slices, which upload nothing even though
// the clock stands still. Two waits are needed because a wait covers one read, the one at the
// completion index, and the second read comes up after the first has been taken.
TEST_F(AsyncUploadManagerTest, TheSliceBoundsUploadsPerStep)
{
    const AsyncUploadHandle first = Queue(1);
    const AsyncUploadHandle second = Queue(2);
    Step(0);
    m_Manager->WaitForCurrentRead();
    Step(0);
    m_Manager->WaitForCurrentRead();
    Step(0);
    // Each clock read advances 1 ms: a 2 ms slice has room for one upload.
    g_Step = 0.001;
    Step(2);
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(first));
    EXPECT_FALSE(AsyncUploadManager::IsCommandDone(second));
    Step(2);
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(second));
}

// A command larger than the ring is held back, and the ring is replaced by a larger one in a
// following step. Here 1572864 bytes of data meet a ring of 1048576 bytes.
TEST_F(AsyncUploadManagerTest, ALargeTextureGrowsTheRingOnceNothingIsInFlight)
{
    const uint64_t size = 1536 * 1024;
    const AsyncUploadHandle handle = Queue(3, 2, {}, size);
    Step(2);
    // The first ring is the buffer size; the command does not fit and waits.
    EXPECT_EQ(m_Manager->GetIssuedCount(), 0);
    Step(2);
    ASSERT_NE(m_Manager->GetRingBuffer(), nullptr);
    // The ring size is the size asked for, 4 bytes more than the data: 1572868. The capacity is
    // what the buffer really has and is rounded up from it, here to 2097152.
    EXPECT_EQ(m_Manager->GetRingSize(), int32_t(size + 4));
    EXPECT_EQ(m_Manager->GetRingBuffer()->GetCapacity(), 2097152u);
    EXPECT_EQ(m_Manager->GetIssuedCount(), 1);
    Drain();
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(handle));
    // The peak outlives the ring: draining has freed the ring by now, yet the largest size is
    // still reported.
    EXPECT_EQ(m_Manager->GetPeakRingSize(), int32_t(size + 4));
}

// With a configured size of zero the ring size comes from the command alone, 64 bytes of data plus
// 4, which gives the peak of 68. The loop does not fix the number of steps this takes but caps it
// at 10.
TEST_F(AsyncUploadManagerTest, ABufferSizeOfZeroStillLoads)
{
    const AsyncUploadHandle handle = Queue(4);
    for (int32_t i = 0; i < 10 && !AsyncUploadManager::IsCommandDone(handle); ++i)
    {
        Step(2, 0);
        m_Manager->WaitForCurrentRead();
    }
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(handle));
    EXPECT_EQ(m_Manager->GetPeakRingSize(), 68);
}

TEST_F(AsyncUploadManagerTest, AFailedReadFinishesWithoutUpload)
{
    // Holds the console output so that the failure message can be compared below.
    ConsoleCapture console;
    const AsyncUploadHandle handle = Queue(5, 2, testing::TempDir() + "missing.res");
    Step(2);
    m_Manager->WaitForCurrentRead();
    Step(2);
    // A failed read still finishes the command. Otherwise whoever waits on the handle would wait
    // forever; the missing upload call is what tells failure from success here.
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(handle));
    EXPECT_EQ(UploadCount("UploadTexture2D"), 0u);
    // The message names the texture by the command's textureName, which Queue sets to "tex" and
    // the id, and the file by its path.
    EXPECT_NE(
        console.GetText().find("async texture load: failed to load tex5 from " + testing::TempDir() + "missing.res\n"),
        std::string::npos);
}

// One request more than kSlotCount. At 64 bytes each, all 33 fit easily into the 1 MiB ring, so
// the limit that is met is the number of slots and not the space.
TEST_F(AsyncUploadManagerTest, TheThirtyThirdReadWaitsForSlotZero)
{
    std::vector<AsyncUploadHandle> handles;
    for (int32_t i = 0; i < 33; ++i)
        handles.push_back(Queue(100 + i));
    // The step that makes the ring fills every slot; the last request waits.
    Step(0);
    EXPECT_EQ(m_Manager->GetIssuedCount(), 32);
    m_Manager->WaitForCurrentRead();
    // Completed reads are taken before new ones are issued, so one step both frees slot 0 and
    // gives it to the waiting request. The wait above guarantees just the read of slot 0; the
    // others may or may not be finished, and the count is 33 either way.
    Step(0);
    EXPECT_EQ(m_Manager->GetIssuedCount(), 33);
    Drain();
    for (const AsyncUploadHandle& handle : handles)
        EXPECT_TRUE(AsyncUploadManager::IsCommandDone(handle));
    EXPECT_EQ(UploadCount("UploadTexture2D"), 33u);
}

// Uploads go in queue order, so waiting for the second command also finishes the first. The third
// stays undone even if its read is complete, because the loop stops after the texture id of the
// awaited command. The fixture's destructor drains it.
TEST_F(AsyncUploadManagerTest, WaitingForOneTextureStopsAfterIt)
{
    const AsyncUploadHandle first = Queue(11);
    const AsyncUploadHandle second = Queue(12);
    const AsyncUploadHandle third = Queue(13);
    m_Manager->SyncAsyncResourceUpload(m_Device.Get(), second, 1);
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(first));
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(second));
    EXPECT_FALSE(AsyncUploadManager::IsCommandDone(third));
}

// A texture kind the device lacks is dropped at upload time, and its handle still becomes done.
// The cube map row has no unsupported counterpart, as it is uploaded without a capability being
// switched for it.
TEST_F(AsyncUploadManagerTest, MissingDeviceSupportFinishesWithoutUpload)
{
    struct Case
    {
        int32_t dimension;
        bool supported;
        const char* upload;
    };
    const Case cases[] = {
        {3, false, "UploadTexture3D"},     {3, true, "UploadTexture3D"},         {5, false, "UploadTexture2DArray"},
        {5, true, "UploadTexture2DArray"}, {6, false, "UploadTextureCubeArray"}, {6, true, "UploadTextureCubeArray"},
        {4, true, "UploadTextureCube"},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are one global object, so a copy is taken and put back at the end. The
    // checks in the loop are nonfatal, and a failed one does not skip the restore.
    const GraphicsCaps saved = caps;
    for (const Case& c : cases)
    {
        caps.has3DTextures = c.supported;
        // The bits are assigned, not added, so an unsupported row starts without bits left by the
        // row before it. Flag and bits are switched together, which lets one `supported` value
        // serve each kind.
        caps.shaderCapabilityBits = c.supported ? (1u << 10 | 1u << 13) : 0u;
        // Rows share upload names, so calls from the previous row would be counted again without
        // this.
        m_Device->ClearCalls();
        const AsyncUploadHandle handle = Queue(20 + c.dimension, c.dimension);
        Drain();
        EXPECT_TRUE(AsyncUploadManager::IsCommandDone(handle)) << c.upload;
        EXPECT_EQ(UploadCount(c.upload), c.supported ? 1u : 0u) << c.upload;
    }
    caps = saved;
}

TEST_F(AsyncUploadManagerTest, AStreamEndingAtTheFileEndLoads)
{
    const std::string path = testing::TempDir() + "AsyncUploadExact.res";
    // The file is exactly 80 bytes: the offset of 16 plus the 64 bytes of the image. The read ends
    // on the last byte, so a bounds check that is off by one would reject it.
    WriteFile(path, 16 + 64);
    const AsyncUploadHandle handle = Queue(9, 2, path);
    Drain();
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(handle));
    EXPECT_EQ(UploadCount("UploadTexture2D"), 1u);
}

// A container of one 4x4 DXT1 block, of the given container version.
std::vector<uint8_t> CrunchedBlock(uint32_t version)
{
    Crunch::TextureInfo info;
    info.width = 4;
    info.height = 4;
    info.levels = 1;
    info.faces = 1;
    info.format = Crunch::kFormatDXT1;
    info.bytesPerBlock = Crunch::GetBytesPerBlock(info.format);
    // The container version travels in the first user data word. Version 1 decrunches in the tests
    // below and version 0 does not.
    info.userData0 = version;
    // A 4x4 DXT1 block takes 8 bytes, and with one level and one face a single payload is all the
    // encoder needs.
    return Crunch::Encode(info, {std::vector<uint8_t>(8, 0x5A)});
}

// Crunched data decrunches on a job (inline here: no job workers) before the upload; a container
// of an older version fails the job, and the upload of the still-crunched bytes fails too.
TEST_F(AsyncUploadManagerTest, CrunchedDataDecrunchesBeforeTheUpload)
{
    for (const uint32_t version : {1u, 0u})
    {
        const std::vector<uint8_t> container = CrunchedBlock(version);
        const std::string path = testing::TempDir() + "AsyncUploadCrunch.res";
        // Sixteen bytes of padding put the container at the file offset given to the command
        // below.
        std::vector<char> bytes(16, 0);
        bytes.insert(bytes.end(), container.begin(), container.end());
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

        m_Device->ClearCalls();
        // Made anew in each round, so the message counts of the failing version start from zero.
        LogCapture log;
        AsyncUploadCommand* command = m_Manager->AcquireCommand();
        command->textureID = 40;
        command->packedSampler = PackAsyncUploadWord(1, 1, 2, 0, GLTextureSettings());
        command->format = kTexFormatDXT1Crunched;
        command->width = 4;
        command->height = 4;
        // The size is that of the container as stored in the file, since this is what gets read;
        // the decrunched size is not part of the command.
        command->imageSize = container.size();
        command->imageCount = 1;
        command->filePath = path.c_str();
        command->fileOffset = 16;
        const AsyncUploadHandle handle = m_Manager->QueueUploadCommand(command);
        Drain();
        // Both versions end with a finished handle. For version 0 the two log messages and the
        // absent upload call show the failure.
        EXPECT_TRUE(AsyncUploadManager::IsCommandDone(handle));
        EXPECT_EQ(log.CountMessage("DoDeCruncherJob failed."), version == 1 ? 0u : 1u) << version;
        EXPECT_EQ(log.CountMessage("AsyncResourceUpload failed."), version == 1 ? 0u : 1u) << version;
        EXPECT_EQ(UploadCount("UploadTexture2D"), version == 1 ? 1u : 0u) << version;
    }
}

// With job workers the conversion and the decrunching run on them; a read whose job has not
// finished holds its slot, and the next steps upload once it has.
// The upload steps belong to the thread that owns the device.
using AsyncUploadManagerDeathTest = AsyncUploadManagerTest;

TEST_F(AsyncUploadManagerDeathTest, StepsOffTheRenderThreadAbort)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // The threadsafe style starts the test binary again for the child, whereas a plain fork would
    // carry over the calling thread alone. The child runs the fixture anew, and with the process
    // id in its path it writes a stream file of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One row for each method that must run on the render thread. The lambdas capture nothing, so
    // they convert to plain function pointers. The empty handle is enough for the second row
    // because the thread check is expected to abort before the handle matters.
    const std::pair<const char*, void (*)(AsyncUploadManager&, GfxDevice&)> calls[] = {
        {"AsyncResourceUpload",
         [](AsyncUploadManager& manager, GfxDevice& device) { manager.AsyncResourceUpload(device, 1, 1, 0); }},
        {"SyncAsyncResourceUpload", [](AsyncUploadManager& manager, GfxDevice& device)
         { manager.SyncAsyncResourceUpload(device, AsyncUploadHandle{}, 1); }},
        {"WaitForCurrentRead", [](AsyncUploadManager& manager, GfxDevice&) { manager.WaitForCurrentRead(); }},
    };
    for (const auto& [name, call] : calls)
    {
        // Lambdas could not capture structured bindings before C++20, so the pointer is copied
        // into an ordinary variable first.
        void (*const body)(AsyncUploadManager&, GfxDevice&) = call;
        // The pattern names the manager's own source file, so an assertion that fires deeper down
        // does not satisfy it. The line number is left open to let that file change.
        EXPECT_DEATH(RunOnAnotherThread([&] { body(*m_Manager, m_Device.Get()); }),
                     "AsyncUploadManager\\.cpp:[0-9]+: VORUN_ASSERT\\(CurrentThread::IsRenderThread\\(\\)\\) failed: "
                     "called off the render thread")
            << name;
    }
}

TEST_F(AsyncUploadManagerTest, ConversionAndDecrunchingRunOnJobWorkers)
{
    // From here on jobs go to worker threads. Without this call they run inline, as in the test
    // before, and a finished read would not have to wait for its job.
    InitializeJobSystem();
    const std::vector<uint8_t> container = CrunchedBlock(1);
    const std::string path = testing::TempDir() + "AsyncUploadJobs-" + std::to_string(::getpid()) + ".res";
    std::vector<char> bytes(16, 0);
    bytes.insert(bytes.end(), container.begin(), container.end());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    AsyncUploadCommand* crunched = m_Manager->AcquireCommand();
    crunched->textureID = 50;
    crunched->packedSampler = PackAsyncUploadWord(1, 1, 2, 0, GLTextureSettings());
    crunched->format = kTexFormatDXT1Crunched;
    crunched->width = crunched->height = 4;
    crunched->imageSize = container.size();
    crunched->imageCount = 1;
    crunched->filePath = path.c_str();
    crunched->fileOffset = 16;
    const AsyncUploadHandle first = m_Manager->QueueUploadCommand(crunched);

    // 3x3 RGBA32 into 4x4 images: padded under the second id, scaled under the texture id.
    AsyncUploadCommand* converted = m_Manager->AcquireCommand();
    converted->textureID = 51;
    converted->secondTextureID = 52;
    converted->packedSampler = PackAsyncUploadWord(1, 1, 2, 0, GLTextureSettings());
    converted->format = kTexFormatRGBA32;
    converted->width = converted->height = 3;
    // The size read from the file is that of the source image, 3 * 3 * 4 = 36 bytes, while each
    // converted image below takes 4 * 4 * 4 = 64.
    converted->imageSize = 36;
    converted->imageCount = 1;
    converted->flags = AsyncUploadCommand::kConvertBeforeUpload | AsyncUploadCommand::kUploadSecondTexture;
    // Index 0 is the image for textureID and index 1 the one for secondTextureID. The data
    // pointers start out null; sizes and format describe the images to be made.
    converted->converted[0] = {nullptr, 64, 4, 4, kTexFormatRGBA32, 1};
    converted->converted[1] = {nullptr, 64, 4, 4, kTexFormatRGBA32, 1};
    converted->filePath = m_Path.c_str();
    converted->fileOffset = 0;
    const AsyncUploadHandle second = m_Manager->QueueUploadCommand(converted);

    // Each round either moves on or waits for what it stands behind: a read or a job.
    for (int32_t round = 0; !AsyncUploadManager::IsCommandDone(first) || !AsyncUploadManager::IsCommandDone(second);
         ++round)
    {
        // Reads and jobs finish at times the test does not control, so the number of rounds is
        // bounded, not fixed.
        ASSERT_LT(round, 20);
        Step(1000);
        m_Manager->WaitForCurrentRead();
        // The fence is reached through the command only while the handle is not done. Commands are
        // pooled, so after that the same object may stand for another upload.
        for (const AsyncUploadHandle* handle : {&first, &second})
            if (!AsyncUploadManager::IsCommandDone(*handle))
                WaitForFence(handle->command->fence);
    }
    const std::vector<RecordingGfxDevice::Call> uploads = Calls("UploadTexture2D");
    // One upload for the crunched texture and two for the converted one. They come out in queue
    // order, whichever job finishes first. Searching backwards from position 0 makes each check
    // below a test of the prefix.
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0].arguments.rfind("tex50,4x4x1", 0), 0u) << uploads[0].arguments;
    EXPECT_EQ(uploads[1].arguments.rfind("tex51,4x4x1", 0), 0u) << uploads[1].arguments;
    EXPECT_EQ(uploads[2].arguments.rfind("tex52,4x4x1", 0), 0u) << uploads[2].arguments;
    // Brings the manager to idle before the workers are shut down.
    Drain();
    ShutdownJobSystem();
    std::remove(path.c_str());
}

// Creates the process-wide managers, because textures queue and await uploads through them and not
// through a manager the test holds.
class AsyncUploadTextureTest : public TextureTest
{
  protected:
    // The reader keeps files open through the file system, so that outlives it. A file system
    // made before the test stays for the tests after it.
    AsyncUploadTextureTest() : m_OwnsFileSystem(GetFileSystemIfCreated() == nullptr)
    {
        CreateFileSystem();
        CreateAsyncReadManager();
        CreateAsyncUploadManager();
    }
    ~AsyncUploadTextureTest() override
    {
        // Taken down in the reverse order of creation: the upload manager issues its reads through
        // the read manager, which in turn uses the file system.
        DestroyAsyncUploadManager();
        DestroyAsyncReadManager();
        if (m_OwnsFileSystem)
            DestroyFileSystem();
    }
    // Decided in the constructor's initializer, before the body creates a file system. Asked any
    // later, the question would always find one, and the file system would not be destroyed.
    const bool m_OwnsFileSystem;

    // Makes a 4x4 RGBA32 texture without mips whose 4 * 4 * 4 = 64 bytes are to be read from the
    // start of the file.
    Texture2D& MakeStreamed(const std::string& path)
    {
        Texture2D& texture = Make<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
        StreamingInfo& stream = texture.GetStreamDataForWrite();
        stream.path = path.c_str();
        stream.offset = 0;
        stream.size = 64;
        return texture;
    }
};

TEST_F(AsyncUploadTextureTest, AwaitRunsTheUploadThroughTheDevice)
{
    const std::string path = testing::TempDir() + "AsyncUploadTexture.res";
    {
        std::vector<char> bytes(64, 'x');
        std::ofstream(path, std::ios::binary).write(bytes.data(), 64);
    }
    Texture2D& texture = MakeStreamed(path);
    m_Device->ClearCalls();
    ASSERT_TRUE(texture.QueueAsyncUpload(1, 0));
    // The handle is copied before waiting, since the texture drops its own once the upload has
    // finished.
    const AsyncUploadHandle handle = texture.GetPendingUpload();
    // The mark is set when the upload is queued, before a byte has been read. It says that an
    // upload is under way or done, and a failed one takes it back.
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_TRUE(texture.AwaitAsyncUpload());
    EXPECT_TRUE(AsyncUploadManager::IsCommandDone(handle));
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
    // Finished: no handle remains, and the idle manager frees its ring on the next frame step.
    EXPECT_EQ(texture.GetPendingUpload().command, nullptr);
    AsyncUploadTimeSlicedUpdate();
    EXPECT_EQ(GetAsyncUploadManager()->GetRingBuffer(), nullptr);
}

TEST_F(AsyncUploadTextureTest, AFailedReadClearsTheUploadedMark)
{
    ConsoleCapture console;
    Texture2D& texture = MakeStreamed(testing::TempDir() + "AsyncUploadMissing.res");
    ASSERT_TRUE(texture.QueueAsyncUpload(1, 0));
    EXPECT_TRUE(texture.IsUploaded());
    // The result says that there was an upload to wait for, not that it worked. Success has to be
    // asked for with IsUploaded, which turns false here.
    EXPECT_TRUE(texture.AwaitAsyncUpload());
    EXPECT_FALSE(texture.IsUploaded());
}

TEST_F(AsyncUploadTextureTest, VolumesAndArraysUploadAllTheirSlicesFromTheStream)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.has3DTextures = true;
    caps.shaderCapabilityBits |= 1u << 10;
    caps.npotTextureSupport = 2;
    caps.maxTextureArraySlices = 256;
    const std::string path = testing::TempDir() + "AsyncUploadSlices.res";
    {
        std::vector<char> bytes(256, 'v');
        std::ofstream(path, std::ios::binary).write(bytes.data(), 256);
    }
    auto stream = [&](Texture& texture)
    {
        StreamingInfo& info = texture.GetStreamDataForWrite();
        info.path = path.c_str();
        info.offset = 0;
        // Four slices of 4 * 4 pixels at 4 bytes make 256 bytes. The volume and the array have the
        // same size and read the same file.
        info.size = 256;
    };
    Texture3D& volume = Make<Texture3D>();
    EXPECT_TRUE(volume.InitTexture(4, 4, 4, kTexFormatRGBA32, false));
    Texture2DArray& array = Make<Texture2DArray>();
    EXPECT_TRUE(array.InitTexture(4, 4, 4, kTexFormatRGBA32, false));
    stream(volume);
    stream(array);
    m_Device->ClearCalls();
    volume.OnCreatedOrLoadedOnLoadingThread();
    array.OnCreatedOrLoadedOnLoadingThread();
    EXPECT_TRUE(volume.IsUploaded());
    EXPECT_TRUE(volume.AwaitAsyncUpload());
    EXPECT_TRUE(array.AwaitAsyncUpload());
    // One device call carries the whole volume or array; there is no call per slice.
    EXPECT_EQ(Calls("UploadTexture3D").size(), 1u);
    EXPECT_EQ(Calls("UploadTexture2DArray").size(), 1u);
    // Waiting for a streamed upload makes the texture findable by its id.
    EXPECT_EQ(Texture::FindTextureByID(volume.GetDeviceTextureID()), &volume);
    EXPECT_EQ(Texture::FindTextureByID(array.GetDeviceTextureID()), &array);
    caps = saved;
}

// A stream file's path in the temporary folder; the name is unique to the process.
std::string StreamFilePath(const std::string& name)
{
    return testing::TempDir() + name + "-" + std::to_string(::getpid()) + ".res";
}

// A stream file of `size` bytes.
std::string WriteStreamFile(const std::string& name, size_t size)
{
    const std::string path = StreamFilePath(name);
    std::vector<char> bytes(size, 'p');
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// The mip skip moves the read past the skipped levels; a relative stream path is read as an
// absolute one; an upload the device takes as it is makes the texel size that of the data.
TEST_F(AsyncUploadTextureTest, TheFillSkipsMipsAndReadsFromTheAbsolutePath)
{
    // Returns the directory in force until now, which is put back at the end because it applies to
    // the whole process.
    const EngineString previous = FileSystem::SetCurrentDirectory(testing::TempDir().c_str());
    const std::string path = WriteStreamFile("AsyncUploadSkip", 2048);
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(16, 16, kTexFormatRGBA32, kTexture2DInitMipMaps));
    ASSERT_EQ(texture.GetMipCount(), 5);
    StreamingInfo& stream = texture.GetStreamDataForWrite();
    // Cutting the path after its last slash leaves the bare file name, which is relative to the
    // directory set above.
    stream.path = path.substr(path.rfind('/') + 1).c_str();
    stream.offset = 100;
    // Five levels have 256 + 64 + 16 + 4 + 1 = 341 pixels, or 1364 bytes. From offset 100 they end
    // at byte 1464, inside the 2048 bytes of the file.
    stream.size = uint32_t(CalculateMipMapsSize(16, 16, kTexFormatRGBA32, 5));
    ASSERT_TRUE(texture.QueueAsyncUpload(1, 1));
    // The reference is good while the upload is pending. The command returns to its pool when
    // done, so the checks on it come before the wait.
    const AsyncUploadCommand& command = *texture.GetPendingUpload().command;
    EXPECT_EQ(std::string(command.filePath.c_str()), path);
    // Skipping one level moves the read past 16 * 16 * 4 = 1024 bytes, to offset 1124. What
    // remains are the four levels from 8x8 down, 85 pixels or 340 bytes.
    EXPECT_EQ(command.fileOffset, 100u + 16 * 16 * 4);
    EXPECT_EQ(command.width, 8);
    EXPECT_EQ(command.GetMipCount(), 4);
    EXPECT_EQ(command.imageSize, uint64_t(CalculateMipMapsSize(8, 8, kTexFormatRGBA32, 4)));
    EXPECT_EQ(command.flags & AsyncUploadCommand::kConvertBeforeUpload, 0);
    // The texel size stays that of the full 16x16 data, although the device gets 8x8 as its
    // largest level.
    EXPECT_FLOAT_EQ(texture.GetTexelSize().x, 1.0f / 16.0f);
    EXPECT_TRUE(texture.AwaitAsyncUpload());
    const std::vector<RecordingGfxDevice::Call> uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].arguments.find("8x8x1"), std::string::npos) << uploads[0].arguments;
    EXPECT_NE(uploads[0].arguments.find("mips4"), std::string::npos) << uploads[0].arguments;
    FileSystem::SetCurrentDirectory(previous.c_str());
    std::remove(path.c_str());
}

// Streamed pixels of a file of the other byte order are swapped once they are read, before any
// conversion or upload.
TEST_F(AsyncUploadTextureTest, StreamedPixelsOfTheOtherByteOrderAreSwappedOnceRead)
{
    const std::string path = StreamFilePath("AsyncUploadSwapped");
    const InMemoryTransfer::Bytes stored = OtherByteOrderPixelBytes();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(stored.data()), std::streamsize(stored.size()));
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGB565, 0));
    // A texture that is not readable leaves its pixels in the stream file when it is read, so the
    // swap falls to the upload and not to the reading of the object.
    texture.SetIsReadable(false);
    StreamingInfo& stream = texture.GetStreamDataForWrite();
    stream.path = path.c_str();
    stream.size = uint32_t(stored.size());
    Texture2D& read = Make<Texture2D>();
    ReadFromOtherByteOrder(texture, read);
    ASSERT_EQ(read.GetTextureData(), nullptr);
    ASSERT_TRUE(read.QueueAsyncUpload(1, 0));
    const AsyncUploadCommand& command = *read.GetPendingUpload().command;
    EXPECT_NE(command.flags & AsyncUploadCommand::kSwapPixelBytes, 0);
    // The first step issues the read; a step without time takes it and uploads nothing.
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    manager.AsyncResourceUpload(m_Device.Get(), 2, 1, 0);
    manager.WaitForCurrentRead();
    // Taking the read off its slot is also where the bytes are swapped. With no time to upload,
    // the command stays pending and its data can be inspected afterwards.
    manager.AsyncResourceUpload(m_Device.Get(), 0, 1, 0);
    ASSERT_NE(command.data, nullptr);
    EXPECT_EQ(std::memcmp(command.data, kRGB565PixelWords, sizeof(kRGB565PixelWords)), 0);
    // The flag is cleared with the swap; if it stayed set, a second pass would turn the words back
    // into the wrong order.
    EXPECT_EQ(command.flags & AsyncUploadCommand::kSwapPixelBytes, 0);
    EXPECT_TRUE(read.AwaitAsyncUpload());
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
    std::remove(path.c_str());
}

// A 6x6 texture on a device without non-power-of-two textures is converted on a job: the scaled
// 8x8 image under the texture id, the padded one under the second id, texel size of the data.
TEST_F(AsyncUploadTextureTest, ATextureTheDeviceCanNotTakeIsConvertedIntoTwoTextures)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t savedNpot = caps.npotTextureSupport;
    // Zero makes the device refuse sizes that are not powers of two, so the 6x6 texture has to be
    // converted to the next one up, 8x8.
    caps.npotTextureSupport = 0;
    const std::string path = WriteStreamFile("AsyncUploadConvert", 6 * 6 * 4);
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(6, 6, kTexFormatRGBA32, 0));
    StreamingInfo& stream = texture.GetStreamDataForWrite();
    stream.path = path.c_str();
    stream.size = 6 * 6 * 4;
    m_Device->ClearCalls();
    texture.OnCreatedOrLoadedOnLoadingThread();
    const AsyncUploadCommand& command = *texture.GetPendingUpload().command;
    EXPECT_NE(command.flags & AsyncUploadCommand::kConvertBeforeUpload, 0);
    EXPECT_NE(command.flags & AsyncUploadCommand::kUploadSecondTexture, 0);
    EXPECT_EQ(command.converted[0].width, 8);
    // The converted image is sized by its new dimensions, 8 * 8 * 4 = 256 bytes, against the 144
    // bytes read from the file.
    EXPECT_EQ(command.converted[1].imageSize, 8u * 8 * 4);
    EXPECT_TRUE(texture.HasSecondTexture());
    // Finishes the pending upload, so both device calls are recorded once it returns. The command
    // must not be used after this point.
    texture.OnCreatedOrLoaded(0);
    const std::vector<RecordingGfxDevice::Call> uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 2u);
    for (const RecordingGfxDevice::Call& upload : uploads)
        EXPECT_NE(upload.arguments.find("8x8x1"), std::string::npos) << upload.arguments;
    // The comma ends the id, so that an id such as 1 does not match a call for 12.
    EXPECT_EQ(uploads[0].arguments.rfind("tex" + std::to_string(texture.GetInstanceTextureID()) + ",", 0), 0u)
        << uploads[0].arguments;
    EXPECT_EQ(uploads[1].arguments.rfind("tex" + std::to_string(texture.GetSecondTextureID().m_ID) + ",", 0), 0u)
        << uploads[1].arguments;
    // With two textures on the device, the texture answers with the id of the padded one.
    EXPECT_EQ(texture.GetTextureID(), texture.GetSecondTextureID().m_ID);
    EXPECT_FLOAT_EQ(texture.GetTexelSize().x, 1.0f / 6.0f);
    caps.npotTextureSupport = savedNpot;
    std::remove(path.c_str());
}

// A streamed cube map goes through the cube upload routine with all six faces, clamped; a cube
// map array streams every face of every cube in one upload.
TEST_F(AsyncUploadTextureTest, CubeMapsAndCubeMapArraysUploadTheirFacesFromTheStream)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.shaderCapabilityBits |= 1u << 13;
    caps.maxTextureArraySlices = 256;
    // Holds two cubes of six 64 byte faces, 768 bytes. The single cube map reads the first half of
    // it and the array the whole.
    const std::string path = WriteStreamFile("AsyncUploadCube", 2 * 6 * 64);
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(4, 4, kTexFormatRGBA32, 0));
    cube.GetStreamDataForWrite().path = path.c_str();
    cube.GetStreamDataForWrite().size = 6 * 64;
    CubemapArray& array = Make<CubemapArray>();
    ASSERT_TRUE(array.InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    array.GetStreamDataForWrite().path = path.c_str();
    array.GetStreamDataForWrite().size = 2 * 6 * 64;
    m_Device->ClearCalls();
    cube.OnCreatedOrLoadedOnLoadingThread();
    array.OnCreatedOrLoadedOnLoadingThread();
    // The image size covers the six faces, 384 bytes, while faceDataSize gives the distance of one
    // face, 64 bytes.
    EXPECT_EQ(cube.GetPendingUpload().command->imageSize, 6u * 64);
    EXPECT_EQ(cube.GetPendingUpload().command->faceDataSize, 64u);
    EXPECT_EQ(cube.GetSettings().m_WrapU, 1);
    EXPECT_EQ(array.GetPendingUpload().command->elementSize, 64u);
    EXPECT_TRUE(cube.IsUploaded());
    EXPECT_TRUE(array.IsUploaded());
    EXPECT_TRUE(cube.AwaitAsyncUpload());
    EXPECT_TRUE(array.AwaitAsyncUpload());
    const std::vector<RecordingGfxDevice::Call> cubes = Calls("UploadTextureCube");
    ASSERT_EQ(cubes.size(), 1u);
    EXPECT_NE(cubes[0].arguments.find("bytes384"), std::string::npos) << cubes[0].arguments;
    const std::vector<RecordingGfxDevice::Call> arrays = Calls("UploadTextureCubeArray");
    ASSERT_EQ(arrays.size(), 1u);
    // The third number counts cubes, not faces: 2 here and not 12.
    EXPECT_NE(arrays[0].arguments.find("4x4x2"), std::string::npos) << arrays[0].arguments;
    caps = saved;
    std::remove(path.c_str());
}

// A load integrates a texture once its upload is done: its record then differs from the fence.
TEST_F(AsyncUploadTextureTest, ATexturesUploadStateTellsWhenItsUploadIsDone)
{
    const std::string path = WriteStreamFile("AsyncUploadReady", 64);
    Texture2D& texture = MakeStreamed(path);
    // Starts at -1 so that the 0 reported for a texture without a pending upload is seen to have
    // been written by the call.
    int32_t fence = -1;
    EXPECT_EQ(GetTextureUploadState(texture, fence), nullptr);
    EXPECT_EQ(fence, 0);
    texture.OnCreatedOrLoadedOnLoadingThread();
    // The record is a live counter and the fence is its value for this upload. They are equal
    // while the upload is pending, so a loader can poll by comparing the two.
    const std::atomic<int32_t>* record = GetTextureUploadState(texture, fence);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(fence, 0);
    EXPECT_EQ(record->load(), fence);
    EXPECT_EQ(GetPendingUpload(texture).command, texture.GetPendingUpload().command);
    const AsyncUploadHandle handle = texture.GetPendingUpload();
    for (int32_t step = 0; step < 100 && !AsyncUploadManager::IsCommandDone(handle); ++step)
    {
        AsyncUploadTimeSlicedUpdate();
        GetAsyncUploadManager()->WaitForCurrentRead();
    }
    // The record may still be read after the upload is done, because pooled commands are freed
    // only when the manager is destroyed.
    EXPECT_NE(record->load(), fence);
    // Integrating a texture whose upload is already done must not upload it again, hence the
    // single call expected below.
    texture.OnCreatedOrLoaded(0);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
    std::remove(path.c_str());
}

// A stream file of 0xEE bytes up to kStreamOffset, then `stored` numbered bytes (fewer than a
// texture's range makes a file too short for it).
constexpr uint32_t kStreamOffset = 16;
// The numbers start with 3, 10, 17 and wrap at 256. A read that ignored the stream offset would
// start with 0xEE instead of 3 and show up in the comparison.
std::vector<uint8_t> NumberedBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}
std::string WriteNumberedStreamFile(const std::string& name, size_t stored)
{
    const std::string path = StreamFilePath(name);
    std::vector<uint8_t> bytes(kStreamOffset, 0xEE);
    const std::vector<uint8_t> numbered = NumberedBytes(stored);
    bytes.insert(bytes.end(), numbered.begin(), numbered.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Which reads hold the streamed pixels in memory.
struct StreamedReadCase
{
    const char* name;
    bool readable;
    uint32_t options;
    bool held;
};
constexpr StreamedReadCase kStreamedReadCases[] = {
    {"readable", true, 0, true},
    {"not readable", false, 0, false},
    {"not readable, in a built-in resource file", false, kTransferOptionBuiltinResourceFile, true},
    {"readable, in a built-in resource file", true, kTransferOptionBuiltinResourceFile, true},
};

// Turns on the capabilities that the volume and array classes need and gives the old ones back.
// The copy is taken in the initializer, before the body changes them.
class StreamedReadTest : public AsyncUploadTextureTest
{
  protected:
    StreamedReadTest() : m_Saved(GetGraphicsCaps())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTextures = true;
        caps.shaderCapabilityBits |= 1u << 10 | 1u << 13;
        caps.npotTextureSupport = 2;
        caps.maxTextureArraySlices = 256;
    }
    ~StreamedReadTest() override { GetGraphicsCaps() = m_Saved; }

    // A 4x4 RGBA32 texture of the class (four slices or cubes for the block classes) whose pixels
    // lie in the file at kStreamOffset, written and read back into `read` with the options; the
    // size of its pixels.
    template <typename T> size_t StreamAndRead(T& read, const std::string& path, bool readable, uint32_t options)
    {
        T& source = Make<T>();
        size_t size = 0;
        if constexpr (std::is_base_of_v<Texture2D, T>)
        {
            EXPECT_TRUE(source.InitTexture(4, 4, kTexFormatRGBA32, 0));
            // Image size times image count, so that a cube map counts the bytes of its six faces
            // and not of one.
            size = size_t(source.GetTextureData()->imageSize * source.GetTextureData()->imageCount);
        }
        else
        {
            EXPECT_TRUE(source.InitTexture(4, 4, 4, kTexFormatRGBA32, false));
            size = size_t(source.GetDataSize());
        }
        source.SetIsReadable(readable);
        StreamingInfo& stream = source.GetStreamDataForWrite();
        stream.path = path.c_str();
        stream.offset = kStreamOffset;
        stream.size = uint32_t(size);
        // The stream fields must be set before this line, since writing the source and reading the
        // bytes back is how `read` gets them. The options apply to the reading side.
        InMemoryTransfer::ReadStreamOf(InMemoryTransfer::WriteStreamOf(ObjectRoot{source}), ObjectRoot{read},
                                       options | kTransferOptionSerializedFileRead);
        return size;
    }

  private:
    GraphicsCaps m_Saved;
};

// The two overloads give the generic checks one way to ask both texture families for their pixels.
// Null means that none are held in memory.
const uint8_t* HeldPixels(const Texture2D& texture)
{
    return texture.GetTextureData() != nullptr ? texture.GetTextureData()->data.data() : nullptr;
}
const uint8_t* HeldPixels(const DataBlockTexture& texture) { return texture.GetData(); }

// A readable texture, or any texture of a built-in resource file, holds the file's bytes once read
// and forgets the stream; any other leaves them in the file for the asynchronous upload. Either
// way loading uploads the texture once, and only a readable one keeps its pixels afterwards.
TEST_F(StreamedReadTest, AReadHoldsStreamedPixelsOrLeavesThemToTheUpload)
{
    // Sized for the largest case, the cube map array: four cubes of six faces of 64 bytes, 1536
    // bytes. The smaller classes read the front part of the same range.
    const std::string path = WriteNumberedStreamFile("StreamedRead", 4 * 6 * 64);
    const auto check = [&]<typename T>(T& read, const StreamedReadCase& test, const char* uploadName)
    {
        LogCapture log;
        const size_t size = StreamAndRead(read, path, test.readable, test.options);
        EXPECT_EQ(log.GetCount(), 0u);
        // An empty stream path marks pixels already taken over into memory, and from then on
        // nothing is left to read from the file.
        EXPECT_EQ(read.GetStreamData().path.empty(), test.held);
        const std::vector<uint8_t> expected = NumberedBytes(size);
        if (test.held)
        {
            ASSERT_NE(HeldPixels(read), nullptr);
            EXPECT_EQ(std::memcmp(HeldPixels(read), expected.data(), size), 0);
        }
        else
        {
            EXPECT_EQ(HeldPixels(read), nullptr);
        }
        m_Device->ClearCalls();
        read.OnCreatedOrLoadedOnLoadingThread();
        // Held pixels are uploaded from memory without a queued command, so a command is pending
        // exactly when they were left in the file.
        EXPECT_EQ(read.GetPendingUpload().command != nullptr, !test.held);
        read.OnCreatedOrLoaded(kLoadedByPersistentManager);
        EXPECT_EQ(Calls(uploadName).size(), 1u);
        EXPECT_TRUE(read.IsUploaded());
        // The built-in row that is not readable is where this differs from `held`: its pixels are
        // in memory after the read and are dropped once uploaded.
        EXPECT_EQ(HeldPixels(read) != nullptr, test.readable);
        if (test.readable)
        {
            EXPECT_EQ(std::memcmp(HeldPixels(read), expected.data(), size), 0);
        }
    };
    for (const StreamedReadCase& test : kStreamedReadCases)
    {
        SCOPED_TRACE(test.name);
        check(Make<Texture2D>(), test, "UploadTexture2D");
        check(Make<Cubemap>(), test, "UploadTextureCube");
        check(Make<Texture2DArray>(), test, "UploadTexture2DArray");
        check(Make<Texture3D>(), test, "UploadTexture3D");
        check(Make<CubemapArray>(), test, "UploadTextureCubeArray");
    }
    std::remove(path.c_str());
}

// Pixels a readable texture can not have from its file stay in the stream: the read says so, and
// the upload then tries the file itself (and fails the same way) instead of uploading nothing.
TEST_F(StreamedReadTest, PixelsMissingFromTheFileAreLeftToTheUpload)
{
    // Forty bytes after the offset are fewer than the 64 of the 2D texture and the 256 of the
    // volume, so both reads run past the end of the file.
    const std::string path = WriteNumberedStreamFile("StreamedReadShort", 40);
    const auto check = [&]<typename T>(T& read)
    {
        ConsoleCapture console;
        LogCapture log;
        StreamAndRead(read, path, true, 0);
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_NE(log.GetEntries()[0].message.find("could not read its"), std::string::npos)
            << log.GetEntries()[0].message;
        EXPECT_EQ(HeldPixels(read), nullptr);
        // The path survives the failed read. Without it loading would have neither pixels nor a
        // stream to queue.
        EXPECT_EQ(std::string(read.GetStreamData().path.c_str()), path);
        read.OnCreatedOrLoadedOnLoadingThread();
        EXPECT_NE(read.GetPendingUpload().command, nullptr);
        read.OnCreatedOrLoaded(kLoadedByPersistentManager);
        // The queued upload meets the same short file, and its failure clears the mark that
        // queuing had set.
        EXPECT_FALSE(read.IsUploaded());
    };
    check(Make<Texture2D>());
    check(Make<Texture3D>());
    std::remove(path.c_str());
}

TEST_F(AsyncUploadTextureTest, NoStreamDataQueuesNothing)
{
    Texture2D& texture = Make<Texture2D>();
    EXPECT_FALSE(texture.QueueAsyncUpload(1, 0));
    // With nothing queued there is nothing to wait for, and the call returns false at once; after
    // a queued upload that failed it returns true.
    EXPECT_FALSE(texture.AwaitAsyncUpload());
}
} // namespace
