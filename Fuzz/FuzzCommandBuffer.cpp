// Recording a rendering command buffer from arbitrary bytes and executing it on the recording
// device. The first byte gives the table sizes (low nibble: texture-table entries, high nibble:
// target-table entries, each mod 4, filled with two render textures and the none id); the rest is
// a sequence of commands, each a kind byte and then the kind's record bytes (zero-padded when
// the input ends) and, for the array kinds, a tail of at most 15 values. Kinds whose records hold
// pointers (callbacks, buffers, fences, markers) are recorded as a global float instead. After the
// execution the previous target is active again, and after the clean-up the pool holds no taken
// texture.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

RenderTexture* g_Textures[2] = {};

void RegisterClasses(TypeRegistry& registry)
{
    RegisterTextureClasses(registry);
    RegisterRenderTextureClasses(registry);
}

bool HoldsPointer(int32_t kind)
{
    switch (kind)
    {
    case kRenderCommandCopyBufferCounter:
    case kRenderCommandSetRandomWriteBuffer:
    case kRenderCommandIssuePluginEvent:
    case kRenderCommandBeginSample:
    case kRenderCommandEndSample:
    case kRenderCommandSignalFence:
    case kRenderCommandWaitOnFence:
    case kRenderCommandIssuePluginEventAndData:
    case kRenderCommandIssuePluginCustomBlit:
    case kRenderCommandIssuePluginTextureUpdate: return true;
    default: return false;
    }
}

InstanceID TableEntry(size_t i) { return i % 3 == 2 ? kInstanceIDNone : g_Textures[i % 3]->GetInstanceID(); }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(&RegisterClasses);
    // The device keeps no call log: a long run would fill memory with it.
    (new ScopedMainRecordingDevice())->Get().SetLogging(false);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 1024;
    caps.npotRenderTextureSupport = 2;
    caps.hasMultisample = true;
    caps.hasDepthTextures = true;
    for (uint32_t& word : caps.formatCaps)
        word |= kGraphicsFormatCapRender | kGraphicsFormatCapSample;
    RenderBufferManager::Create();
    for (RenderTexture*& texture : g_Textures)
    {
        texture = static_cast<RenderTexture*>(
            Object::Produce(nullptr, RenderTexture::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->OnCreatedOrLoaded(4);
        texture->SetWidth(64);
        texture->SetHeight(32);
        texture->SetDepthFormat(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    for (size_t i = 0; i < size_t(data[0] & 15) % 4; ++i)
        buffer->AddTextureID(TableEntry(i));
    for (size_t i = 0; i < size_t(data[0] >> 4) % 4; ++i)
        buffer->AddTargetID(TableEntry(i));
    size_t position = 1;
    while (position < size)
    {
        int32_t kind = data[position++] % kRenderCommandCount;
        if (HoldsPointer(kind))
            kind = kRenderCommandSetGlobalFloat;
        const RenderCommandLayout& layout = GetRenderCommandLayout(kind);
        alignas(16) uint8_t record[256] = {};
        const size_t take = std::min<size_t>(layout.size, size - position);
        std::memcpy(record, data + position, take);
        position += take;
        if (layout.tailElementSize == 0)
        {
            buffer->AddCommand(kind, record, layout.size);
            continue;
        }
        int32_t count = 0;
        std::memcpy(&count, record + layout.tailCountOffset, sizeof(count));
        count = int32_t(uint32_t(count) % 16);
        std::memcpy(record + layout.tailCountOffset, &count, sizeof(count));
        uint8_t tail[16 * sizeof(Matrix4x4f)] = {};
        const size_t tailBytes = size_t(count) * layout.tailElementSize;
        const size_t tailTake = std::min(tailBytes, size - position);
        std::memcpy(tail, data + position, tailTake);
        position += tailTake;
        buffer->AddCommandWithTail(kind, record, layout.size, tail, tailBytes);
    }

    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    buffer->Execute(context, queue, 0, nullptr, RenderingCommandBuffer::kGraphicsQueue, nullptr);
    FUZZ_CHECK(RenderTexture::GetActive(0) == nullptr);
    buffer->CleanupAfterExecution();
    FUZZ_CHECK(GetRenderBufferManager().GetTakenCount() == 0);
    GetRenderBufferManager().GarbageCollect(0);
    buffer->Release();
    return 0;
}
