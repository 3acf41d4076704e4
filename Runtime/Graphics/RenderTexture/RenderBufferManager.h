#pragma once
// The pool of temporary render textures: callers take a texture by descriptor and give it back;
// returned textures wait in a free list for reuse and are destroyed when nobody asked for them for
// longer than the collection's age. The pool holds instance ids only, so a texture destroyed by
// someone else simply stops matching. Entries come from a fixed-size block pool, so taking and
// returning a pooled texture does not touch the general heap. Main thread, no lock.
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class RenderTexture;

class RenderBufferManager
{
  public:
    RenderBufferManager();
    // Frees the entries; the textures stay (Cleanup destroys them).
    ~RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    static void Create();
    static void Destroy();

    // Normalises the descriptor in place; null for a request that cannot be met (a derived size
    // without a current camera or for a cube, a cube that is not square and a power of two,
    // anti-aliasing below 1).
    RenderTexture* GetTempBuffer(RenderTextureDesc& desc);
    RenderTexture* GetTempBufferWithSize(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat,
                                         uint32_t flags, int32_t colorSpace, int32_t antiAliasing, uint32_t memoryless);
    // Null is ignored; a texture the pool did not hand out is an error.
    void ReleaseTempBuffer(RenderTexture* texture);
    // One aging step: free textures older than maxAge collections are destroyed.
    void GarbageCollect(int32_t maxAge);
    // Destroys every pooled texture, free or taken.
    void Cleanup();

    // 0 none, 1 separate eye textures, 2 single-pass stereo; set by the camera set-up.
    int32_t GetEyeTextureMode() const { return m_EyeTextureMode; }
    void SetEyeTextureMode(int32_t mode) { m_EyeTextureMode = mode; }
    int32_t GetFreeCount() const { return CountEntries(m_Free); }
    int32_t GetTakenCount() const { return CountEntries(m_Taken); }

    // The creation bits that must agree between a request and a free texture (2, 4, 6, 8, 10, 11).
    static constexpr uint32_t kMatchedFlags = 0xD54;
    static bool DescriptorMatches(const RenderTextureDesc& a, const RenderTextureDesc& b);

  private:
    struct Entry
    {
        Entry* previous;
        Entry* next;
        int32_t releaseFrame;
        InstanceID texture;
        RenderTextureDesc desc;
    };
    struct List
    {
        Entry* head = nullptr;
        Entry* tail = nullptr;
    };

    Entry* NewEntry(InstanceID texture, const RenderTextureDesc& desc);
    static void Append(List& list, Entry* entry);
    static void Remove(List& list, Entry* entry);
    static int32_t CountEntries(const List& list);
    void DestroyEntries(List& list);
    RenderTexture* CreateTexture(const RenderTextureDesc& desc);

    MemoryPool m_EntryPool;
    List m_Free;
    List m_Taken;
    int32_t m_EyeTextureMode = 0;
    int32_t m_NameCounter = 0;
    int32_t m_Frame = 0;
};

// Made on first use when Create was not called; null after Destroy until made again.
RenderBufferManager& GetRenderBufferManager();
RenderBufferManager* GetRenderBufferManagerPtr();
