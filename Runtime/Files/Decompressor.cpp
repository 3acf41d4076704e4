#include "Runtime/Files/Decompressor.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/Lz4Decompressor.h"
#include "Runtime/Files/LzmaDecompressor.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Archive compression codes; 3 is LZ4 written by the high-compression encoder, same decoder.
constexpr int kCompressionNone = 0;
constexpr int kCompressionLzma = 1;
constexpr int kCompressionLz4 = 2;
constexpr int kCompressionLz4HighCompression = 3;
} // namespace

IDecompressor* CreateDecompressor(int compressionCode, MemLabelId label)
{
    switch (compressionCode)
    {
    case kCompressionNone: return nullptr;
    case kCompressionLzma:
        return new (NewWithLabel(sizeof(LzmaDecompressor), label, 16, "", __LINE__)) LzmaDecompressor();
    case kCompressionLz4:
    case kCompressionLz4HighCompression:
        return new (NewWithLabel(sizeof(Lz4Decompressor), label, 16, "", __LINE__)) Lz4Decompressor();
    default:
        ErrorString(
            FormatString("Decompressing this format (%d) is not supported on this platform.", compressionCode).c_str());
        return nullptr;
    }
}
