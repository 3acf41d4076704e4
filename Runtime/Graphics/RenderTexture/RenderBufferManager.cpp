/*
 * Keeps a pool of temporary render textures so that a request can reuse a released one with a
 * matching descriptor. Every texture handed out has an entry that sits in either the free or the
 * taken list: GetTempBuffer moves or adds it to taken, ReleaseTempBuffer returns it to free, and
 * GarbageCollect destroys textures left free too long. Entries name their texture by instance ID,
 * and the object is looked up again before it is reused or destroyed. A request's formats, sRGB
 * flag and size are resolved before the search, so stored descriptors hold final values.
 */
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int32_t kTempBufferHideFlags = 61;
constexpr uint32_t kAcquiredSurfaces = 0x2 | 0x4 | 0x8;
RenderBufferManager* g_RenderBufferManager = nullptr;

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, but 12 & 11 is 8.
bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// -n is the camera's size divided by n; any other value becomes the camera's size.
int32_t DerivedSide(int32_t requested, int32_t cameraSide)
{
    // With a camera side of 1920, -2 gives 960 and 0 gives 1920.
    return requested < 0 ? cameraSide / -requested : cameraSide;
}

// Returns null when the ID no longer finds an object or finds one of another type, so callers must
// handle an entry whose texture is gone.
RenderTexture* ResolveTexture(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(RenderTexture::GetClassType()) ? static_cast<RenderTexture*>(object)
                                                                          : nullptr;
}
} // namespace

RenderBufferManager::RenderBufferManager()
    : m_EntryPool(kMemRenderer, false, "TempBufferEntries", sizeof(Entry), 4096, alignof(Entry))
{
}

RenderBufferManager::~RenderBufferManager()
{
    // This frees the entry records alone; the textures are destroyed by Cleanup, which has to run
    // earlier. The lists are then reset because their pointers lead into the freed pool.
    m_EntryPool.DeallocateAll();
    m_Free = List();
    m_Taken = List();
}

void RenderBufferManager::Create()
{
    if (g_RenderBufferManager == nullptr)
        g_RenderBufferManager = VORUN_NEW(RenderBufferManager, kMemRenderer)();
}

void RenderBufferManager::Destroy()
{
    if (g_RenderBufferManager != nullptr)
        VORUN_DELETE(g_RenderBufferManager, kMemRenderer);
    g_RenderBufferManager = nullptr;
}

RenderBufferManager& GetRenderBufferManager()
{
    // Creates the manager on first use, and again if called after Destroy;
    // GetRenderBufferManagerPtr may return null instead.
    RenderBufferManager::Create();
    return *g_RenderBufferManager;
}

RenderBufferManager* GetRenderBufferManagerPtr() { return g_RenderBufferManager; }

RenderBufferManager::Entry* RenderBufferManager::NewEntry(InstanceID texture, const RenderTextureDesc& desc)
{
    auto* entry = static_cast<Entry*>(m_EntryPool.Allocate());
    if (entry == nullptr)
        return nullptr;
    *entry = Entry{nullptr, nullptr, m_Frame, texture, desc};
    return entry;
}

void RenderBufferManager::Append(List& list, Entry* entry)
{
    entry->previous = list.tail;
    entry->next = nullptr;
    if (list.tail != nullptr)
        list.tail->next = entry;
    else
        list.head = entry;
    list.tail = entry;
}

// The entry must be in the given list, since this is not checked: a missing neighbour is taken to
// mean that the entry is the head or tail, and that end is overwritten.
void RenderBufferManager::Remove(List& list, Entry* entry)
{
    if (entry->previous != nullptr)
        entry->previous->next = entry->next;
    else
        list.head = entry->next;
    if (entry->next != nullptr)
        entry->next->previous = entry->previous;
    else
        list.tail = entry->previous;
    entry->previous = entry->next = nullptr;
}

int32_t RenderBufferManager::CountEntries(const List& list)
{
    int32_t count = 0;
    for (const Entry* entry = list.head; entry != nullptr; entry = entry->next)
        ++count;
    return count;
}

// shadowSamplingMode and flag bits outside kMatchedFlags are not compared, so a pooled texture may
// differ from the request in those.
bool RenderBufferManager::DescriptorMatches(const RenderTextureDesc& a, const RenderTextureDesc& b)
{
    return a.width == b.width && a.height == b.height && a.volumeDepth == b.volumeDepth &&
           a.depthFormat == b.depthFormat && a.colorFormat == b.colorFormat && a.dimension == b.dimension &&
           a.vrUsage == b.vrUsage && a.antiAliasing == b.antiAliasing && a.memoryless == b.memoryless &&
           a.bindMS == b.bindMS && ((a.flags ^ b.flags) & kMatchedFlags) == 0;
}

RenderTexture* RenderBufferManager::GetTempBufferWithSize(int32_t width, int32_t height, int32_t depthFormat,
                                                          int32_t colorFormat, uint32_t flags, int32_t colorSpace,
                                                          int32_t antiAliasing, uint32_t memoryless)
{
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depthFormat = depthFormat;
    desc.colorFormat = colorFormat;
    desc.antiAliasing = antiAliasing;
    desc.memoryless = memoryless;
    desc.volumeDepth = 1;
    desc.shadowSamplingMode = 2;
    desc.vrUsage = 0;
    // Bit 0x1 wins over 0x20 when both are set.
    desc.dimension = (flags & 0x1) != 0 ? 4 : (flags & 0x20) != 0 ? 5 : 2;
    uint32_t creation = kRTAutoGenerateMips | kRTInvertProjection;
    // Colour space 1 means no sRGB; any other value asks for it, though GetTempBuffer may still
    // clear the flag.
    creation |= colorSpace != 1 ? kRTSRGB : 0;
    creation |= (flags & 0x10) != 0 ? kRTRandomWrite : 0;
    creation |= (flags & 0x2) != 0 ? kRTCreateLater : 0;
    creation |= (flags & 0x4) != 0 ? kRTDepthSurfaceFlag : 0;
    creation |= (flags & 0x40) != 0 ? kRTDynamicallyScalable : 0;
    creation |= (flags & 0x800) != 0 ? kRTBindMSFromDesc : 0;
    desc.flags = creation;
    desc.bindMS = (flags & 0x800) != 0 ? 1 : 0;
    return GetTempBuffer(desc);
}

// Returns a pooled or new texture, or null if the request cannot be met. The resolved format,
// flags and size are written back into the caller's descriptor, even on some paths that then
// return null.
RenderTexture* RenderBufferManager::GetTempBuffer(RenderTextureDesc& desc)
{
    GfxDevice& device = GetGfxDevice();
    if (desc.colorFormat == kRTFormatDefault)
        desc.colorFormat = device.GetDefaultRTFormat();
    else if (desc.colorFormat == kRTFormatDefaultHDR)
        desc.colorFormat = device.GetDefaultHDRRTFormat();
    if (GetActiveColorSpace() != 1 || desc.colorFormat == device.GetDefaultHDRRTFormat())
        desc.flags &= ~kRTSRGB;

    // If either side is below 1, both are derived from the current camera: 256 by 0 under a 1920
    // by 1080 camera becomes 1920 by 1080, and the 256 is dropped. Cubes are refused instead.
    if (desc.width < 1 || desc.height < 1)
    {
        if (desc.dimension == 4)
            return nullptr;
        RenderManager* manager = GetRenderManager();
        const CameraState* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (camera == nullptr)
            return nullptr;
        desc.width = DerivedSide(desc.width, camera->GetPixelWidth());
        desc.height = DerivedSide(desc.height, camera->GetPixelHeight());
        // The division in DerivedSide can reach 0, for example a side of 3 divided by 4.
        desc.width = std::max(desc.width, 1);
        desc.height = std::max(desc.height, 1);
    }
    if (desc.dimension == 4 && (desc.width != desc.height || !IsPowerOfTwo(desc.width)))
        return nullptr;
    if (desc.antiAliasing < 1)
        return nullptr;

    const bool createLater = (desc.flags & kRTCreateLater) != 0;
    RenderTexture* texture = nullptr;
    // Released entries are appended at the tail, so this scan from the head reuses the match that
    // has been free longest.
    for (Entry* entry = m_Free.head; entry != nullptr; entry = entry->next)
    {
        if (!DescriptorMatches(entry->desc, desc))
            continue;
        texture = ResolveTexture(entry->texture);
        // An entry whose texture is gone is passed over and left for GarbageCollect to remove.
        if (texture == nullptr)
            continue;
        Remove(m_Free, entry);
        Append(m_Taken, entry);
        GLTextureSettings& settings = texture->GetSettingsForWrite();
        // The previous user may have changed the sampler settings, so they go back to fixed values
        // before reuse.
        settings = GLTextureSettings();
        settings.m_Aniso = 0;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        texture->ApplySamplerSettings();
        texture->SetCreateLaterFlag(createLater);
        if (createLater)
            texture->DiscardContents(true, true);
        texture->CorrectVerticalTexelSize(true);
        // The loop must end here: Append has cleared entry->next, and the entry now belongs to the
        // other list.
        break;
    }
    if (texture == nullptr)
    {
        texture = CreateTexture(desc);
        if (texture == nullptr)
            return nullptr;
        Entry* entry = NewEntry(texture->GetInstanceID(), desc);
        if (entry == nullptr)
        {
            // Without an entry nothing would track the texture, so it could be neither released
            // nor collected.
            DestroySingleObject(texture);
            return nullptr;
        }
        Append(m_Taken, entry);
    }
    texture->NotifySurfacesAcquired(kAcquiredSurfaces);
    return texture;
}

RenderTexture* RenderBufferManager::CreateTexture(const RenderTextureDesc& desc)
{
    ++m_NameCounter;
    Object* object =
        Object::Produce(nullptr, RenderTexture::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    auto* texture = static_cast<RenderTexture*>(object);
    texture->Reset();
    texture->SetHideFlags(kTempBufferHideFlags);
    char name[64];
    std::snprintf(name, sizeof(name), "TempBuffer %d %ix%i", m_NameCounter, desc.width, desc.height);
    texture->SetName(name);
    texture->SetRenderTextureDesc(desc);
    texture->SetUseDynamicScale((desc.flags & kRTDynamicallyScalable) != 0 && GetGraphicsCaps().hasDynamicResolution);
    texture->OnCreatedOrLoaded(4);
    // With kRTCreateLater set, the surfaces are not created here.
    if ((desc.flags & kRTCreateLater) == 0)
        texture->CreateWithoutSurfaceReuse();
    return texture;
}

// Null is ignored. A texture that is not in the taken list, such as one released twice, logs an
// error and changes nothing.
void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const InstanceID id = texture->GetInstanceID();
    Entry* entry = m_Taken.head;
    while (entry != nullptr && entry->texture != id)
        entry = entry->next;
    if (entry == nullptr)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    Remove(m_Taken, entry);
    // The age that GarbageCollect measures starts from this value.
    entry->releaseFrame = m_Frame;
    Append(m_Free, entry);
    texture->NotifySurfacesReleased();
}

void RenderBufferManager::GarbageCollect(int32_t maxAge)
{
    // The counter goes up before ages are taken, so a texture released just before this call has
    // age 1. With maxAge 2, one released at frame 10 survives frame 12 and goes at 13; maxAge 0
    // empties the free list.
    ++m_Frame;
    Entry* entry = m_Free.head;
    while (entry != nullptr)
    {
        // Read in advance, because Remove clears the link and the entry is then given back to the
        // pool.
        Entry* next = entry->next;
        const int32_t age = m_Frame - entry->releaseFrame;
        if (age > maxAge || age < 0)
        {
            if (RenderTexture* texture = ResolveTexture(entry->texture))
                DestroySingleObject(texture);
            Remove(m_Free, entry);
            m_EntryPool.Deallocate(entry);
        }
        entry = next;
    }
}

void RenderBufferManager::DestroyEntries(List& list)
{
    while (Entry* entry = list.head)
    {
        Remove(list, entry);
        if (RenderTexture* texture = ResolveTexture(entry->texture))
            DestroySingleObject(texture);
        m_EntryPool.Deallocate(entry);
    }
}

void RenderBufferManager::Cleanup()
{
    // Textures still in use are destroyed too, so pointers handed out earlier must not be used
    // after this.
    DestroyEntries(m_Taken);
    DestroyEntries(m_Free);
}
