#pragma once
// Quillo.QLR_TextInfo: what a text's last generation laid out: the element, word, link, line and
// page records with the counts of entries in use (later entries are stale), one mesh buffer per
// material (entry 0 the text's own mesh), and the growth rules every writer of such arrays uses.
// Main thread, owned by one text.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_LinkInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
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
    TorvicArrayOf<QLR_MeshInfo>* meshInfo;
    // Copies of the vertex data for scripts; null until the first CopyVertexData.
    TorvicArrayOf<QLR_MeshInfo>* cachedMeshInfo;

    // The reset corners of extents: minima start high, maxima low.
    static inline VorunEngine::Vector2 s_LargePositive{};
    static inline VorunEngine::Vector2 s_LargeNegative{};
    static void StaticConstruct();

    void Construct();
    // Entry 0 draws into the owner's mesh; one material in use.
    void Construct(QLR_Text* owner);
    // The counts of a generation, all but materialCount, become 0, and so does every mesh
    // buffer's vertex count.
    void Clear();
    // Every mesh buffer's positions zeroed, pushed to its mesh when asked and there is one.
    void ClearMeshes() { ClearMeshes(true); }
    void ClearMeshes(bool uploadGeometry);
    // Every mesh buffer emptied and laid out for 8 (volumetric) or 4 vertices per character.
    void ResetMeshBuffers(bool volumetric);
    void ZeroVertexPositions();
    // The positions, texture coordinates and colours of every mesh buffer copied into
    // cachedMeshInfo, whose arrays are reused while their lengths still fit.
    TorvicArrayOf<QLR_MeshInfo>* CopyVertexData();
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
    // Internal step, registered as a private member: the start arrays.
    void MakeArrays(int32_t wordLength);

    // To the next power of two above the length.
    template <class T> static void GrowArray(TorvicArrayOf<T>*& array)
    {
        QuilloArrayResize(array, VorunEngine::Mathf::NextPowerOfTwo(TorvicArrayLength(array) + 1));
    }
};
} // namespace Managed::Quillo
