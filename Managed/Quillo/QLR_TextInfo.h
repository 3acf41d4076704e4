#pragma once
// Quillo.QLR_TextInfo: what a text's last generation laid out: the element, word, link, line and
// page records with the counts of entries in use (later entries are stale), and the growth rules
// every writer of such arrays uses. Main thread, owned by one text.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_LinkInfo.h"
#include "Managed/Quillo/QLR_PageInfo.h"
#include "Managed/Quillo/QLR_WordInfo.h"
#include "Managed/Quillo/QuilloArrayResize.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_Text;

struct QLR_TextInfo : System::Object
{
    QLR_Text* textComponent;
    int32_t characterCount;
    int32_t spriteCount;
    int32_t spaceCount;
    int32_t wordCount;
    int32_t linkCount;
    int32_t lineCount;
    int32_t pageCount;
    int32_t materialCount;
    TorvicArrayOf<QLR_CharacterInfo>* characterInfo;
    TorvicArrayOf<QLR_WordInfo>* wordInfo;
    TorvicArrayOf<QLR_LinkInfo>* linkInfo;
    TorvicArrayOf<QLR_LineInfo>* lineInfo;
    TorvicArrayOf<QLR_PageInfo>* pageInfo;

    // The reset corners of extents: minima start high, maxima low.
    static inline VorunEngine::Vector2 s_LargePositive{};
    static inline VorunEngine::Vector2 s_LargeNegative{};
    static void StaticConstruct();

    void Construct();
    // The counts of a generation, all but materialCount, become 0.
    void Clear();
    // The line fields a generation accumulates are reset on every entry; a missing array gets 2.
    void ClearLines();

    // The length for `size` elements: the next power of two up to 1024, then size + 256.
    static int32_t BlockLength(int32_t size);
    // To BlockLength(size) when block allocated, else to size; the same array when it has that
    // length already. Leading elements are kept, added ones are zero.
    template <class T> static void ResizeArray(TorvicArrayOf<T>*& array, int32_t size, bool blockAllocated)
    {
        QuilloArrayResize(array, blockAllocated ? BlockLength(size) : size);
    }
    template <class T> static void ResizeArray(TorvicArrayOf<T>*& array, int32_t size)
    {
        ResizeArray(array, size, true);
    }
    // To the next power of two above the length.
    template <class T> static void GrowArray(TorvicArrayOf<T>*& array)
    {
        QuilloArrayResize(array, VorunEngine::Mathf::NextPowerOfTwo(TorvicArrayLength(array) + 1));
    }
};
} // namespace Managed::Quillo
