/*
 * Decodes ASTC blocks through one libastcenc context per supported block edge, made on first use
 * and kept until exit. EdgeSlot turns an edge into an index into g_Tables, and DecompressImage
 * checks its input, has InitializeDecodingTables make the context ready, then decodes under that
 * edge's mutex. Setup for all edges shares one other mutex, and failed library calls go to the
 * hook.
 */
#include "Platform/ASTCKit/ASTCKit.h"

#include <astcenc.h>

#include <atomic>
#include <mutex>

namespace ASTCKit
{
namespace
{
constexpr int32_t kEdges[] = {4, 5, 6, 8, 10, 12};
constexpr int kEdgeCount = sizeof(kEdges) / sizeof(kEdges[0]);

struct DecodingTables
{
    // Set last, after context is filled in; a reader that sees true may use context without the
    // setup mutex.
    std::atomic<bool> ready{false};
    astcenc_context* context = nullptr;
    // The library's contexts decode one image at a time.
    std::mutex decodeMutex;
};

DecodingTables g_Tables[kEdgeCount];
// Guards the one-time setup; constructed before main.
std::mutex g_SetupMutex;
std::atomic<InternalErrorHook> g_Hook{nullptr};

// The index of the edge in kEdges and g_Tables, or -1: 8 gives 3, 7 gives -1.
int EdgeSlot(int32_t blockEdge)
{
    for (int i = 0; i < kEdgeCount; ++i)
        if (kEdges[i] == blockEdge)
            return i;
    return -1;
}

void ReportInternalError(int line)
{
    // Loaded once into a local, so a hook cleared by another thread between test and call cannot
    // turn into a null call.
    if (InternalErrorHook hook = g_Hook.load())
        hook(__FILE__, line);
}

// Frees the contexts at exit.
struct TablesRelease
{
    ~TablesRelease()
    {
        for (DecodingTables& tables : g_Tables)
            if (tables.context != nullptr)
                astcenc_context_free(tables.context);
    }
} g_TablesRelease;
} // namespace

void SetInternalErrorHook(InternalErrorHook hook) { g_Hook.store(hook); }

bool IsSupportedBlockEdge(int32_t blockEdge) { return EdgeSlot(blockEdge) >= 0; }

bool InitializeDecodingTables(int32_t blockEdge)
{
    const int slot = EdgeSlot(blockEdge);
    if (slot < 0)
        return false;
    DecodingTables& tables = g_Tables[slot];
    if (tables.ready.load(std::memory_order_acquire))
        return true;
    std::lock_guard<std::mutex> lock(g_SetupMutex);
    // Another thread may have finished the setup while this one waited for the lock.
    if (tables.ready.load(std::memory_order_relaxed))
        return true;
    astcenc_config config{};
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(blockEdge), unsigned(blockEdge), 1, ASTCENC_PRE_FASTEST,
                            ASTCENC_FLG_DECOMPRESS_ONLY, &config) != ASTCENC_SUCCESS)
    {
        ReportInternalError(__LINE__);
        return false;
    }
    if (astcenc_context_alloc(&config, 1, &tables.context) != ASTCENC_SUCCESS)
    {
        // Keeps the exit code from freeing a failed context. ready stays false, so the next call
        // tries again.
        tables.context = nullptr;
        ReportInternalError(__LINE__);
        return false;
    }
    tables.ready.store(true, std::memory_order_release);
    return true;
}

size_t GetBlockDataSize(int32_t width, int32_t height, int32_t blockEdge)
{
    if (width < 1 || height < 1 || blockEdge < 1)
        return 0;
    // Rounds up to whole blocks of 16 bytes: 30 x 20 at edge 4 is 8 x 5 blocks, 640 bytes.
    return size_t((width + blockEdge - 1) / blockEdge) * size_t((height + blockEdge - 1) / blockEdge) * 16;
}

bool DecompressImage(int32_t blockEdge, const uint8_t* blocks, size_t blockBytes, const Image& image)
{
    const int slot = EdgeSlot(blockEdge);
    if (slot < 0 || image.width < 1 || image.height < 1 || image.pixels == nullptr || blocks == nullptr)
        return false;
    const size_t needed = GetBlockDataSize(image.width, image.height, blockEdge);
    // Setup comes last, so refused input creates no context.
    if (blockBytes < needed || !InitializeDecodingTables(blockEdge))
        return false;
    DecodingTables& tables = g_Tables[slot];
    void* slices[1] = {image.pixels};
    astcenc_image out{unsigned(image.width), unsigned(image.height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    std::lock_guard<std::mutex> lock(tables.decodeMutex);
    const astcenc_error result = astcenc_decompress_image(tables.context, blocks, needed, &out, &identity, 0);
    // Done before the result is looked at and still under the lock, so a failed decode also leaves
    // the context ready for the next image.
    astcenc_decompress_reset(tables.context);
    if (result != ASTCENC_SUCCESS)
    {
        ReportInternalError(__LINE__);
        return false;
    }
    return true;
}
} // namespace ASTCKit
