#pragma once
// Collects text piece by piece in fixed-size chunks, so nothing written is ever moved, and joins
// the pieces once at the end. Typically on the stack with 512-byte chunks under TempAlloc.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <cstddef>
#include <cstdint>

class StringBuilder : NonCopyable
{
  public:
    // The label serves the chunk list, the chunks and the joined string.
    StringBuilder(int64_t chunkSize, MemLabelId label);
    ~StringBuilder();

    void Append(const char* text);
    void Append(const char* data, size_t length);

    EngineString ToString() const;

    // Chunks allocated so far, for inspection.
    size_t GetChunkCount() const { return m_Chunks.size(); }

  private:
    struct Chunk
    {
        char* data;
        int64_t used;
        int64_t capacity;
    };

    // Records writePosition (when given) as the end of the last chunk's text, then answers where
    // to write next and sets end to the end of that chunk; with needSpace, a full or missing
    // chunk is followed by a new one.
    char* GetWritePointer(char* writePosition, char*& end, bool needSpace);
    int64_t GetLength() const;

    int64_t m_CompletedLength;
    int64_t m_ChunkSize;
    dynamic_array<Chunk> m_Chunks;
};
