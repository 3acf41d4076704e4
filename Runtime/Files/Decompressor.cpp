/*
 * Picks the decoder for an archive compression code and constructs it in memory taken under the
 * caller's label.
 */
#include "Runtime/Files/Decompressor.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/ArchiveCompression.h"
#include "Runtime/Files/Lz4Decompressor.h"
#include "Runtime/Files/LzmaDecompressor.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

IDecompressor* CreateDecompressor(int compressionCode, MemLabelId label)
{
    switch (compressionCode)
    {
    // Null without a message: stored data is a normal case, unlike the default branch, which also
    // answers null but logs an error.
    case kArchiveCompressionNone: return nullptr;
    case kArchiveCompressionLzma:
        return new (NewWithLabel(sizeof(LzmaDecompressor), label, 16, "", __LINE__)) LzmaDecompressor();
    case kArchiveCompressionLz4:
    // Both codes share one decoder, as high compression changes only the encoder's effort, not the
    // LZ4 block format.
    case kArchiveCompressionLz4HighCompression:
        return new (NewWithLabel(sizeof(Lz4Decompressor), label, 16, "", __LINE__)) Lz4Decompressor();
    default:
        ErrorString(
            FormatString("Decompressing this format (%d) is not supported on this platform.", compressionCode).c_str());
        return nullptr;
    }
}
