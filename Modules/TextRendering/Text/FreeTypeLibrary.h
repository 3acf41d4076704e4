#pragma once
// The process's FreeType library, allocating through the engine allocator under the font label.
// Set up by the Font class's start-up hook (or on first use) and torn down by its shutdown hook.
// Main thread.
#include "Runtime/Allocator/MemoryLabels.h"

struct FT_LibraryRec_;
struct FT_Bitmap_;

namespace TextRendering
{
// False (with the errors logged) when FreeType could not be set up. The label is the font label
// outside tests.
bool InitializeFreeType(MemLabelId label = kMemFont);
void CleanupFreeType();
// Whether the library is set up; its faces are gone once it is torn down.
bool IsFreeTypeActive();
// Null when set-up failed; sets up on first use.
FT_LibraryRec_* GetFreeTypeLibrary();
// The scratch bitmap non-grey glyphs are converted into; initialised on first use.
FT_Bitmap_& GetScratchBitmap();
} // namespace TextRendering
