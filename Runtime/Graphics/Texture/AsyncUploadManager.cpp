/*
 * Streams texture data from disk to the graphics device without blocking the caller. A queued
 * command waits for a read slot and ring memory, is read asynchronously, is converted or
 * decrunched by a job if needed, and is then uploaded within a time budget. AsyncResourceUpload
 * drives these stages on the render thread, and each call picks up where the last one stopped.
 * Slots are issued and completed in the same circular order, and commands and queue nodes are
 * recycled through pools. A command's version number tells waiting callers when it is finished.
 */
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadRingBuffer.h"
#include "Runtime/Graphics/Texture/ConvertTextureDataJob.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureDecrunch.h"
#include "Runtime/Graphics/Texture/TexturePixelByteOrder.h"
#include "Runtime/Graphics/TextureSettings/GLTextureSettings.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <ctime>
#include <new>

namespace
{
constexpr int32_t kInitialPoolSize = 32;
constexpr uint32_t kTextureArrayCapability = 1u << 10;
constexpr uint32_t kCubemapArrayCapability = 1u << 13;

// The monotonic clock does not jump when the wall clock is set, so elapsed time cannot turn
// negative. For example, 5 s and 250000000 ns give 5.25.
double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

AsyncUploadCommand* NewCommand()
{
    void* memory = VORUN_MALLOC(kMemGfxDevice, sizeof(AsyncUploadCommand));
    return new (memory) AsyncUploadCommand();
}

AtomicQueueNode* NewNode()
{
    void* memory = VORUN_MALLOC(kMemGfxDevice, sizeof(AtomicQueueNode));
    return new (memory) AtomicQueueNode();
}

// Commands are built with placement new, so the destructor has to run explicitly before the memory
// is freed with the label it was allocated under.
void DrainCommands(AtomicStack& pool)
{
    while (AtomicNode* node = pool.Pop())
    {
        auto* command = static_cast<AsyncUploadCommand*>(node);
        command->~AsyncUploadCommand();
        FreeWithLabel(command, kMemGfxDevice);
    }
}

void DrainNodes(AtomicStack& pool)
{
    while (AtomicNode* node = pool.Pop())
        FreeWithLabel(node, kMemGfxDevice);
}

// One pixel more for uncompressed formats, so row readers may touch a word past the end.
uint64_t ImageBytes(uint64_t imageSize, int32_t imageCount, TextureFormat format)
{
    // An uncompressed 64 x 64 image with 4 bytes per pixel takes 16384 + 4 = 16388 bytes. A
    // negative image count is treated as 0.
    const uint64_t extra = IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
    return imageSize * uint64_t(std::max(imageCount, 0)) + extra;
}

bool IsFloatFormat(TextureFormat format)
{
    const int32_t value = int32_t(format);
    return value == 6 || value == 18 || value == 19 || value == 20 || value == 23;
}

bool IsHalfFormat(TextureFormat format)
{
    const int32_t value = int32_t(format);
    return value >= 15 && value <= 17;
}

// Unpacks the sampler fields from their bit positions: 0x02400400 gives aniso 4, filter mode 1 and
// wrap U 1. The filter mode drops to 0 when the device cannot filter the command's half or float
// format.
GLTextureSettings UnpackSampler(const AsyncUploadCommand& command)
{
    GLTextureSettings settings;
    const uint32_t word = command.packedSampler;
    settings.m_Aniso = int32_t((word >> 8) & 0x3F);
    settings.m_FilterMode = int32_t((word >> 22) & 0x7);
    settings.m_WrapU = int32_t((word >> 25) & 0x3);
    settings.m_WrapV = int32_t((word >> 27) & 0x3);
    settings.m_WrapW = int32_t((word >> 29) & 0x3);
    settings.m_MipBias = command.mipBias;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((IsHalfFormat(command.format) && !caps.hasHalfFloatFiltering) ||
        (IsFloatFormat(command.format) && !caps.hasFloatFiltering))
        settings.m_FilterMode = 0;
    return settings;
}

// Looks the format up for the command's colour space first. A result of 0 means there is no such
// variant, and the lookup is repeated with colour space 0.
int32_t DeviceFormat(const AsyncUploadCommand& command)
{
    const int32_t colorSpace = command.flags & AsyncUploadCommand::kColorSpaceMask;
    GfxPixelFormat format = GetGfxPixelFormatForTextureFormat(command.format, colorSpace);
    if (int32_t(format) == 0)
        format = GetGfxPixelFormatForTextureFormat(command.format, 0);
    return int32_t(format);
}

// A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4. The check for
// a positive value comes first because 0 would otherwise pass.
bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }
} // namespace

AsyncUploadManager::AsyncUploadManager(AsyncReadManager* reader, Clock clock)
    : m_Reader(reader), m_Clock(clock != nullptr ? clock : &MonotonicSeconds)
{
    m_RequestQueue = CreateAtomicQueue(kMemGfxDevice);
    m_UploadQueue = CreateAtomicQueue(kMemGfxDevice);
    // The pools start with 32 entries each, so the first requests need no allocation. They grow
    // later, when a pop finds them empty.
    for (int32_t i = 0; i < kInitialPoolSize; ++i)
    {
        m_RequestNodePool.Push(NewNode());
        m_UploadNodePool.Push(NewNode());
        m_CommandPool.Push(NewCommand());
    }
    for (AsyncReadCommand& slot : m_Slots)
        slot.path = EngineString(kMemManager);
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Whatever is still queued returns to the pools first.
    if (m_HeldBackRequest != nullptr)
        m_RequestNodePool.Push(m_HeldBackRequest);
    // The queues hand out nodes linked into them, so they are emptied before the pools are drained
    // and destroyed only at the end.
    while (AtomicQueueNode* node = m_RequestQueue->Dequeue())
        m_RequestNodePool.Push(node);
    while (AtomicQueueNode* node = m_UploadQueue->Dequeue())
        m_UploadNodePool.Push(node);
    DrainNodes(m_RequestNodePool);
    DrainNodes(m_UploadNodePool);
    DrainCommands(m_CommandPool);
    m_Ring.reset();
    DestroyAtomicQueue(m_RequestQueue);
    DestroyAtomicQueue(m_UploadQueue);
}

AtomicQueueNode* AsyncUploadManager::PopNode(AtomicStack& pool)
{
    AtomicNode* node = pool.Pop();
    return node != nullptr ? static_cast<AtomicQueueNode*>(node) : NewNode();
}

AsyncUploadCommand* AsyncUploadManager::AcquireCommand()
{
    AtomicNode* node = m_CommandPool.Pop();
    AsyncUploadCommand* command = node != nullptr ? static_cast<AsyncUploadCommand*>(node) : NewCommand();
    // Version 0 is replaced before a command is handed out, so a fresh command starts at 1.
    if (command->version.load() == 0)
        command->version.store(1);
    return command;
}

AsyncUploadHandle AsyncUploadManager::QueueUploadCommand(AsyncUploadCommand* command)
{
    AtomicQueueNode* node = PopNode(m_RequestNodePool);
    node->SetData(0, command);
    // The version is read before the node is enqueued. Afterwards the render thread may finish the
    // command and raise the version, and a handle holding the raised number would not count as
    // done.
    const int32_t version = command->version.load();
    m_RequestQueue->Enqueue(node);
    m_EnqueuedCount.fetch_add(1);
    return {command, version};
}

// A handle taken at version 5 is done once FinishCommand has moved the command to 6, and it stays
// done when the command is reused for another texture. A handle without a command counts as done.
bool AsyncUploadManager::IsCommandDone(const AsyncUploadHandle& handle)
{
    return handle.command == nullptr || handle.command->version.load() != handle.version;
}

// Gives the command's share of the ring back. The size is cleared so that a recycled command does
// not carry an old allocation along.
void AsyncUploadManager::ReleaseCommand(AsyncUploadCommand* command)
{
    if (m_Ring != nullptr)
        m_Ring->Release(command->ringAllocationSize);
    command->ringAllocationSize = 0;
}

void AsyncUploadManager::FinishCommand(AsyncUploadCommand* command)
{
    ++m_CompletedCount;
    // A recycled command schedules its own job again.
    command->jobState = AsyncUploadCommand::kNoJob;
    // The raised version tells waiters that the command is done. The push comes last, because from
    // then on another caller may take the command and fill it anew.
    command->version.fetch_add(1);
    m_CommandPool.Push(command);
}

// Runs as a job on a command whose read is complete. The size and format are passed as variables
// and stored back afterwards, so the upload sees the unpacked image. On failure the command keeps
// its crunched data and format, and still moves on to the upload once the fence completes.
void AsyncUploadManager::DecrunchJob(void* userData)
{
    auto* command = static_cast<AsyncUploadCommand*>(userData);
    uint32_t size = uint32_t(std::min<uint64_t>(command->imageSize, UINT32_MAX));
    TextureFormat format = command->format;
    const int32_t images = command->GetDimension() == 2 ? 1 : 6;
    uint8_t* data = DecrunchTextureData(command->data, size, format, command->GetMipCount(), command->width,
                                        command->height, images, kMemTempJobAlloc);
    if (data == nullptr)
    {
        ErrorString("DoDeCruncherJob failed.");
        return;
    }
    command->decrunchedData = data;
    command->imageSize = size;
    command->format = format;
    // The unpacked size covers all six faces, so 6000 bytes give 1000 for each face.
    if (command->GetDimension() == 4)
        command->faceDataSize = size / 6;
}

// Handles slots strictly in the order they were issued and returns at the first one that is not
// ready, even if later reads are complete. One call goes round the slots at most once. A slot
// whose job is still running is left as it is and visited again on the next call.
void AsyncUploadManager::ProcessCompletedReads()
{
    for (int32_t processed = 0; processed < kSlotCount; ++processed)
    {
        AsyncReadCommand& slot = m_Slots[m_ReadCompletionIndex];
        const int32_t status = slot.status.load();
        if (status == AsyncReadCommand::kStatusInProgress || status == AsyncReadCommand::kStatusNotRequested)
            return;
        auto* command = static_cast<AsyncUploadCommand*>(slot.userData);
        if (status == AsyncReadCommand::kStatusDone)
        {
            if ((command->flags & AsyncUploadCommand::kSwapPixelBytes) != 0)
            {
                SwapTexturePixelBytes(command->data, size_t(slot.size), command->format);
                // The flag is cleared because this slot may be visited again while its job runs,
                // and a second swap would undo the first.
                command->flags &= uint8_t(~AsyncUploadCommand::kSwapPixelBytes);
            }
            const bool convert = (command->flags & AsyncUploadCommand::kConvertBeforeUpload) != 0;
            if (convert || IsCrunchedTextureFormat(command->format))
            {
                // The job state keeps a revisited slot from scheduling its job twice. Conversion
                // takes precedence when a command asks for it and is crunched as well.
                if (command->jobState == AsyncUploadCommand::kNoJob)
                {
                    command->jobState = convert ? AsyncUploadCommand::kConvertJob : AsyncUploadCommand::kDecrunchJob;
                    ScheduleJob(command->fence, convert ? &ConvertTextureDataJob : &DecrunchJob, command, 0);
                }
                if (!IsFenceComplete(command->fence))
                    return;
            }
            AtomicQueueNode* node = PopNode(m_UploadNodePool);
            node->SetData(0, command);
            m_UploadQueue->Enqueue(node);
        }
        else
        {
            // A failed read skips the upload queue, so its ring memory, fence and completion are
            // dealt with here. Finishing the command also frees callers waiting on its handle.
            ReleaseCommand(command);
            if (!command->fence.IsEmpty())
                CompleteFence(command->fence);
            if (command->texture != nullptr)
                command->texture->OnAsyncUploadReadFailed();
            // The names are printed before FinishCommand, since the command may be taken over by a
            // new request after that.
            PrintToConsole("async texture load: failed to load %s from %s\n", command->textureName.c_str(),
                           command->filePath.c_str());
            FinishCommand(command);
        }
        Mutex::AutoLock lock(m_Mutex);
        // This is the status IssueReads looks for before it reuses a slot. The command no longer
        // needs the slot, because it keeps its own pointer to the data.
        slot.status.store(AsyncReadCommand::kStatusNotRequested);
        slot.cancelled = 0;
        slot.path.clear();
        slot.waiting.store(false);
        slot.buffer = nullptr;
        slot.size = 0;
        slot.userData = nullptr;
        m_ReadCompletionIndex = (m_ReadCompletionIndex + 1) % kSlotCount;
    }
}

// Sends one command to the device according to its texture dimension. Case 2 applies the sampler
// settings itself, for each texture it uploads, and returns; the other cases share the call at the
// end. The result is false for a failed upload or an unknown dimension.
bool AsyncUploadManager::UploadCommand(GfxDevice& device, AsyncUploadCommand& command)
{
    const GLTextureSettings settings = UnpackSampler(command);
    const int32_t colorSpace = command.flags & AsyncUploadCommand::kColorSpaceMask;
    const bool hasMips = (command.flags & AsyncUploadCommand::kHasMips) != 0;
    // Decrunched data lives in its own allocation and replaces the bytes in the ring.
    const uint8_t* data = command.decrunchedData != nullptr ? command.decrunchedData : command.data;
    const GraphicsCaps& caps = GetGraphicsCaps();
    TextureUploadDesc desc;
    desc.data = data;
    desc.dataSize = int32_t(std::min<uint64_t>(command.imageSize, INT32_MAX));
    desc.width = command.width;
    desc.height = command.height;
    desc.format = DeviceFormat(command);
    desc.mipCount = command.GetMipCount();
    desc.uploadFlags = uint32_t(command.uploadFlags);
    switch (command.GetDimension())
    {
    case 2:
    {
        const bool notPowerOfTwo = !IsPowerOfTwo(command.width) || !IsPowerOfTwo(command.height);
        // Uploads one image under the given id. With a null converted image it takes size, format
        // and data from the command itself; otherwise these come from the converted image.
        auto upload2D = [&](int32_t textureID, const AsyncUploadConvertedImage* converted)
        {
            Texture2DUploadRequest request;
            request.texture = TextureID(textureID);
            request.data = converted != nullptr ? converted->data : data;
            request.dataSize = int64_t(converted != nullptr ? converted->imageSize : command.imageSize);
            request.width = converted != nullptr ? converted->width : command.width;
            request.height = converted != nullptr ? converted->height : command.height;
            request.mipCount = command.GetMipCount();
            request.format = converted != nullptr ? converted->format : command.format;
            request.forcedFallbackFormat = TextureFormat(command.textureValue);
            request.uploadFlags = uint32_t(command.uploadFlags);
            request.lightmapFormat = command.GetUsageMode();
            request.sRGB = colorSpace;
            request.firstMip = Texture::GetMasterTextureLimit();
            request.downscaleFallback = (command.flags & AsyncUploadCommand::kTextureFlag) != 0;
            device.DeleteTexture(request.texture);
            const bool uploaded = Texture::UploadTexture2DData(request, device);
            // The flag for sizes that are not powers of two applies only to the unconverted image.
            settings.Apply(request.texture, 2, hasMips, colorSpace, 0, converted == nullptr && notPowerOfTwo);
            return uploaded;
        };
        const bool second = (command.flags & AsyncUploadCommand::kUploadSecondTexture) != 0;
        if ((command.flags & AsyncUploadCommand::kConvertBeforeUpload) != 0)
        {
            // The scaled image goes under the texture id, the padded one under the second id.
            if (command.GetUsageMode() == 6)
                return upload2D(command.textureID, &command.converted[0]);
            bool uploaded = upload2D(command.textureID, &command.converted[1]);
            // The upload stands on the left of the && so that it runs even if the first one
            // failed; the result is true only if both worked.
            if (second)
                uploaded = upload2D(command.secondTextureID, &command.converted[0]) && uploaded;
            return uploaded;
        }
        bool uploaded = upload2D(command.textureID, nullptr);
        if (second)
            uploaded = upload2D(command.secondTextureID, nullptr) && uploaded;
        return uploaded;
    }
    case 3:
        // A device without 3D textures is not an error: the command counts as uploaded and is
        // released as usual. The array cases below do the same.
        if (!caps.has3DTextures)
            return true;
        desc.depth = command.depth;
        device.UploadTexture3D(TextureID(command.textureID), desc);
        break;
    case 4:
    {
        // Decrunched faces are plain blocks: the routine must not decrunch them again.
        uint32_t flags = uint32_t(command.uploadFlags);
        if (command.decrunchedData != nullptr)
            flags &= ~5u;
        device.DeleteTexture(TextureID(command.textureID));
        if (!UploadCubemapData(TextureID(command.textureID), data, desc.dataSize,
                               int32_t(std::min<uint64_t>(command.faceDataSize, INT32_MAX)), command.width,
                               command.height, desc.mipCount, desc.format, flags, device))
            return false;
        break;
    }
    case 5:
        if ((caps.shaderCapabilityBits & kTextureArrayCapability) == 0)
            return true;
        // Array uploads pass the size of one element together with the element count, in place of
        // the size of the whole image.
        desc.dataSize = int32_t(std::min<uint64_t>(command.elementSize, INT32_MAX));
        desc.depth = command.depth;
        device.UploadTexture2DArray(TextureID(command.textureID), desc);
        break;
    case 6:
        if ((caps.shaderCapabilityBits & kCubemapArrayCapability) == 0)
            return true;
        desc.dataSize = int32_t(std::min<uint64_t>(command.elementSize, INT32_MAX));
        desc.depth = command.cubemapCount;
        device.UploadTextureCubeArray(TextureID(command.textureID), desc);
        break;
    default: return false;
    }
    settings.Apply(TextureID(command.textureID), command.GetDimension(), hasMips, colorSpace, 0, false);
    return true;
}

// Moves every stage on by one step: completed reads first, then uploads, then the ring size, then
// new reads. Uploads stop when the time slice is spent, the queue is empty or stopTextureID has
// been uploaded. With a time slice of 0 nothing is uploaded, but reads still progress.
void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB,
                                             int32_t stopTextureID)
{
    VORUN_ASSERT_RENDER_THREAD();
    const double start = m_Clock();
    const double budget = double(timeSliceMs) / 1000.0;
    ProcessCompletedReads();
    // The budget is checked between uploads, so one that has started always runs to its end and
    // may overrun. Time spent on completed reads counts too: with 2 ms the loop ends once 0.002 s
    // have passed since the start.
    while (m_Clock() - start < budget)
    {
        AtomicQueueNode* node = m_UploadQueue->Dequeue();
        if (node == nullptr)
            break;
        auto* command = static_cast<AsyncUploadCommand*>(node->GetData(0));
        if (!command->fence.IsEmpty())
            CompleteFence(command->fence);
        const bool uploaded = UploadCommand(device, *command);
        if (command->decrunchedData != nullptr)
        {
            // Freed only after the upload has used it, and reset because the command returns to
            // the pool.
            FreeWithLabel(command->decrunchedData, kMemTempJobAlloc);
            command->decrunchedData = nullptr;
        }
        if (!uploaded)
            ErrorString("AsyncResourceUpload failed.");
        if (!command->textureName.empty())
            device.SetTextureName(TextureID(command->textureID), command->textureName.c_str());
        // Copied out now, since the command must not be read after FinishCommand has put it back
        // into the pool.
        const int32_t textureID = command->textureID;
        ReleaseCommand(command);
        FinishCommand(command);
        m_UploadNodePool.Push(node);
        if (textureID == stopTextureID)
            break;
    }
    // This order lets the reads use memory the uploads have just released, and creates the ring
    // that IssueReads needs.
    ResizeRingBuffer(bufferSizeMB);
    IssueReads();
}

// Replaces or frees the ring only when every issued command is completed, because commands hold
// raw pointers into it.
void AsyncUploadManager::ResizeRingBuffer(int32_t bufferSizeMB)
{
    if (m_IssuedCount != m_CompletedCount)
        return;
    int32_t expected = m_IssuedCount;
    // If the enqueued count equals the issued count, nothing is waiting, and the ring and counters
    // are dropped. With 3 issued and completed but 5 enqueued the exchange fails and the ring is
    // kept or enlarged for the other two. The exchange is atomic because callers may enqueue at
    // the same time.
    if (m_EnqueuedCount.compare_exchange_strong(expected, 0))
    {
        m_Ring.reset();
        m_RingSize = 0;
        m_RequestedSize = 0;
        m_IssuedCount = 0;
        m_CompletedCount = 0;
        return;
    }
    // At least one byte: with a buffer size of 0 the first ring still lets a request name its size.
    const int64_t wanted =
        std::max<int64_t>({int64_t(std::max(bufferSizeMB, 0)) * 1048576, int64_t(m_RequestedSize), 1});
    m_RequestedSize = int32_t(std::min<int64_t>(wanted, INT32_MAX));
    // The ring only grows while requests are pending: with 1048576 bytes and a held-back request
    // for 5000000, it is rebuilt at 5000000.
    if (m_RequestedSize > m_RingSize)
    {
        m_Ring.reset();
        m_RingSize = m_RequestedSize;
        m_PeakRingSize = std::max(m_PeakRingSize, m_RingSize);
        m_Ring = std::make_unique<AsyncUploadRingBuffer>(uint32_t(m_RingSize), kMemGfxDevice);
    }
}

// Starts reads until the requests, the slots or the ring memory run out. A request that cannot
// start yet is kept in m_HeldBackRequest and tried first next time, so requests keep their order.
void AsyncUploadManager::IssueReads()
{
    if (m_Ring == nullptr)
        return;
    for (;;)
    {
        AtomicQueueNode* node = m_HeldBackRequest != nullptr ? m_HeldBackRequest : m_RequestQueue->Dequeue();
        m_HeldBackRequest = nullptr;
        if (node == nullptr)
            return;
        AsyncReadCommand& slot = m_Slots[m_ReadIssueIndex];
        // The next slot in the circle is still in use. Skipping to another free slot would break
        // the order ProcessCompletedReads relies on.
        if (slot.status.load() != AsyncReadCommand::kStatusNotRequested)
        {
            m_HeldBackRequest = node;
            return;
        }
        auto* command = static_cast<AsyncUploadCommand*>(node->GetData(0));
        // One allocation holds the read data followed by room for both converted images, so the
        // conversion needs no memory of its own.
        const uint64_t readSize = ImageBytes(command->imageSize, command->imageCount, command->format);
        uint64_t total = readSize;
        uint64_t secondSize = 0;
        if ((command->flags & AsyncUploadCommand::kConvertBeforeUpload) != 0)
        {
            const AsyncUploadConvertedImage& second = command->converted[1];
            const AsyncUploadConvertedImage& first = command->converted[0];
            secondSize = ImageBytes(second.imageSize, second.imageCount, second.format);
            total += secondSize + ImageBytes(first.imageSize, first.imageCount, first.format);
        }
        // Rounds up to a multiple of 4, so 161 becomes 164.
        total = (total + 3) & ~uint64_t(3);
        const uint32_t allocation = uint32_t(std::min<uint64_t>(total, INT32_MAX));
        // A request as large as the ring or larger records its size, so that ResizeRingBuffer can
        // build a bigger ring once the current one is idle.
        if (int64_t(allocation) >= m_RingSize)
            m_RequestedSize = int32_t(allocation);
        uint8_t* data = m_Ring->Allocate(allocation);
        if (data == nullptr)
        {
            m_HeldBackRequest = node;
            return;
        }
        {
            Mutex::AutoLock lock(m_Mutex);
            command->ringAllocationSize = allocation;
            command->data = data;
            // With a read size of 100 and a second size of 40, converted[1] starts at byte 100 and
            // converted[0] at byte 140.
            command->converted[1].data = data + readSize;
            command->converted[0].data = data + readSize + secondSize;
            slot.buffer = data;
            // Only the stream's own bytes are read: the pad pixel may lie past the end of the file.
            slot.size = command->imageSize * uint64_t(std::max(command->imageCount, 0));
            slot.offset = command->fileOffset;
            slot.path = command->filePath;
            slot.userData = command;
        }
        // The request goes out only after the slot is completely filled in, because the reader
        // works from the slot's fields.
        m_Reader->Request(slot);
        ++m_IssuedCount;
        m_RequestNodePool.Push(node);
        m_ReadIssueIndex = (m_ReadIssueIndex + 1) % kSlotCount;
    }
}

// Waits only for the oldest read, since no later slot can be processed before it. It returns at
// once if that slot is not being read, for instance while its job is still running.
void AsyncUploadManager::WaitForCurrentRead()
{
    VORUN_ASSERT_RENDER_THREAD();
    if (m_EnqueuedCount.load() == 0)
        return;
    AsyncReadCommand& slot = m_Slots[m_ReadCompletionIndex];
    if (slot.status.load() == AsyncReadCommand::kStatusInProgress)
        m_Reader->WaitForCompletion(slot);
}

// Blocks until the handle's command is done by repeating 2 ms slices and waiting for the current
// read in between. Commands ahead of it are processed on the way, and its texture id ends a slice
// early. The command is read only while the handle is not done, so a null command is never
// dereferenced.
void AsyncUploadManager::SyncAsyncResourceUpload(GfxDevice& device, const AsyncUploadHandle& handle,
                                                 int32_t bufferSizeMB)
{
    VORUN_ASSERT_RENDER_THREAD();
    while (!IsCommandDone(handle))
    {
        AsyncResourceUpload(device, 2, bufferSizeMB, handle.command->textureID);
        if (IsCommandDone(handle))
            return;
        WaitForCurrentRead();
    }
}

void AsyncUploadManager::ApplySettings(int32_t timeSliceMs, int32_t bufferSizeMB)
{
    m_TimeSliceMs.store(timeSliceMs);
    m_BufferSizeMB.store(bufferSizeMB);
}

namespace
{
AsyncUploadManager* g_AsyncUploadManager = nullptr;

// The device passes the stop texture first, while AsyncResourceUpload takes it last, so the
// arguments are reordered here.
void ProcessOnDevice(GfxDevice& device, int32_t stopTexture, int32_t timeSlice, int32_t bufferSize)
{
    if (g_AsyncUploadManager != nullptr)
        g_AsyncUploadManager->AsyncResourceUpload(device, timeSlice, bufferSize, stopTexture);
}

void WaitOnDevice(GfxDevice& device, TextureID, AsyncUploadCommand* upload, uint64_t sequence, int32_t bufferSize)
{
    // The low 32 bits of the sequence number carry the command version. Casting through uint32_t
    // keeps the bit pattern, so 0xFFFFFFFF matches a version of -1.
    if (g_AsyncUploadManager != nullptr)
        g_AsyncUploadManager->SyncAsyncResourceUpload(device, {upload, int32_t(uint32_t(sequence))}, bufferSize);
}
} // namespace

// Does nothing if the manager exists. The device functions are registered last, when there is a
// manager for them to use.
void CreateAsyncUploadManager()
{
    if (g_AsyncUploadManager != nullptr)
        return;
    void* memory = VORUN_MALLOC(kMemManager, sizeof(AsyncUploadManager));
    g_AsyncUploadManager = new (memory) AsyncUploadManager(GetAsyncReadManager());
    SetAsyncUploadFunctions(&ProcessOnDevice, &WaitOnDevice);
}

void DestroyAsyncUploadManager()
{
    if (g_AsyncUploadManager == nullptr)
        return;
    // The device lets go of the functions before the manager is destroyed. Placement new then
    // calls for an explicit destructor and a free under the same label.
    SetAsyncUploadFunctions(nullptr, nullptr);
    g_AsyncUploadManager->~AsyncUploadManager();
    FreeWithLabel(g_AsyncUploadManager, kMemManager);
    g_AsyncUploadManager = nullptr;
}

AsyncUploadManager* GetAsyncUploadManager() { return g_AsyncUploadManager; }

// Asks the device for one upload step with the current settings and does not touch the manager's
// queues itself. It does nothing before the manager is created or after it is destroyed.
void AsyncUploadTimeSlicedUpdate()
{
    if (g_AsyncUploadManager == nullptr)
        return;
    GetGfxDevice().ProcessAsyncUploads(0, g_AsyncUploadManager->GetTimeSliceMs(),
                                       g_AsyncUploadManager->GetBufferSizeMB());
}
