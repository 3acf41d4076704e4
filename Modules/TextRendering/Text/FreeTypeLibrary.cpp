/*
 * Keeps one FreeType library in a file-wide state record and routes its memory requests through
 * the engine allocator. Set-up builds the FT_Memory callback table, creates the library from it
 * and registers the default modules. It is attempted once, whatever the outcome, until
 * CleanupFreeType resets the record. Callbacks, set-up and teardown share the stored label, so
 * blocks are released under the label they were allocated with.
 */
#include "Modules/TextRendering/Text/FreeTypeLibrary.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

namespace TextRendering
{
namespace
{
constexpr size_t kFreeTypeAlignment = 16;

struct FreeTypeState
{
    MemLabelId label = kMemFont;
    FT_Memory memory = nullptr;
    FT_Library library = nullptr;
    bool setUpRan = false;
    bool scratchInitialised = false;
    FT_Bitmap scratch{};
};
FreeTypeState g_FreeType;

void* Allocate(FT_Memory memory, long size)
{
    (void)memory;
    return AllocateWithLabel(static_cast<size_t>(size), kFreeTypeAlignment, g_FreeType.label,
                             kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

void Free(FT_Memory memory, void* block)
{
    (void)memory;
    FreeWithLabel(block, g_FreeType.label);
}

void* Reallocate(FT_Memory memory, long currentSize, long newSize, void* block)
{
    (void)memory;
    (void)currentSize;
    return ReallocateWithLabel(block, static_cast<size_t>(newSize), kFreeTypeAlignment, g_FreeType.label,
                               kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

bool SetUp(MemLabelId label)
{
    // Stored before FT_New_Library runs, because the callbacks read the label from the shared
    // state as soon as FreeType allocates.
    g_FreeType.label = label;
    g_FreeType.memory = static_cast<FT_Memory>(AllocateWithLabel(sizeof(FT_MemoryRec_), kFreeTypeAlignment, label,
                                                                 kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (g_FreeType.memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return false;
    }
    g_FreeType.memory->user = nullptr;
    g_FreeType.memory->alloc = &Allocate;
    g_FreeType.memory->free = &Free;
    g_FreeType.memory->realloc = &Reallocate;
    if (FT_New_Library(g_FreeType.memory, &g_FreeType.library) != 0)
    {
        // Released here because CleanupFreeType frees the record only when a library exists.
        FreeWithLabel(g_FreeType.memory, label);
        g_FreeType.memory = nullptr;
        g_FreeType.library = nullptr;
        return false;
    }
    FT_Add_Default_Modules(g_FreeType.library);
    return true;
}
} // namespace

bool InitializeFreeType(MemLabelId label)
{
    // A failed attempt is remembered too: later calls return false without trying or logging
    // again.
    if (g_FreeType.setUpRan)
        return g_FreeType.library != nullptr;
    g_FreeType.setUpRan = true;
    if (!SetUp(label))
    {
        ErrorString("Could not initialize FreeType");
        return false;
    }
    return true;
}

void CleanupFreeType()
{
    // The scratch pixels come from the library's memory, so they go before the library. The
    // callback record goes last because FT_Done_Library still frees through it.
    if (g_FreeType.scratchInitialised && g_FreeType.library != nullptr)
        FT_Bitmap_Done(g_FreeType.library, &g_FreeType.scratch);
    if (g_FreeType.library != nullptr)
    {
        FT_Done_Library(g_FreeType.library);
        FreeWithLabel(g_FreeType.memory, g_FreeType.label);
    }
    // Clearing setUpRan as well lets a later call set FreeType up afresh.
    g_FreeType = FreeTypeState();
}

bool IsFreeTypeActive() { return g_FreeType.library != nullptr; }

FT_LibraryRec_* GetFreeTypeLibrary()
{
    if (!g_FreeType.setUpRan)
        InitializeFreeType();
    return g_FreeType.library;
}

FT_Bitmap_& GetScratchBitmap()
{
    if (!g_FreeType.scratchInitialised)
    {
        FT_Bitmap_Init(&g_FreeType.scratch);
        g_FreeType.scratchInitialised = true;
    }
    return g_FreeType.scratch;
}
} // namespace TextRendering
