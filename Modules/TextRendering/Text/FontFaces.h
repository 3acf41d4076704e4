#pragma once
// FreeType faces of dynamic fonts: the embedded face, faces of fallback fonts, and system faces
// found by family name through the shell, with the misses remembered for the process. Main
// thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>
#include <map>

struct FT_FaceRec_;

namespace TextRendering
{
class FontCore;
class Font;

// A family name and style bits (bit 0 bold, bit 1 italic).
struct FontFaceKey
{
    EngineString name;
    int32_t style = 0;
};
// Names byte by byte (a prefix first), then styles.
bool operator<(const FontFaceKey& a, const FontFaceKey& b);

// A null face is a failed open, kept so that it is not retried.
using FontFaceCache = std::map<FontFaceKey, FT_FaceRec_*>;
void CloseFaces(FontFaceCache& cache);

// A FreeType face's style flags (italic 1, bold 2) as style bits.
int32_t StyleBitsOfFace(const FT_FaceRec_& face);

// This font's entry (even a null one), else a fallback font's, else the system face, which is
// then cached in this font.
FT_FaceRec_* GetFace(FontCore& core, const FontFaceKey& key);
// The face of the names (with " Bold" and " Italic" read as styles), then of the default
// fallback families, that has the character; null when none has.
FT_FaceRec_* FindFaceForCharacter(FontCore& core, int32_t style, uint32_t code);
// Built once: the engine's families, the platform's, then "LastResort".
const dynamic_array<EngineString>& DefaultFallbackFontNames();
// The built-in default font; null when it is not loaded.
Font* GetDefaultFont();
// The family name of the first face of font file bytes; empty when FreeType cannot read them.
EngineString FamilyNameOfFontData(const char* bytes, size_t size);
// Forgets every system face and name list (the Font class's shutdown).
void CleanupSystemFonts();
} // namespace TextRendering
