#pragma once
// Encoders: the engine only decodes, so the data writer and tests make their compressed data with
// the real LZ4 and LZMA encoders here.
#include <cstddef>
#include <cstdint>
#include <vector>

using ByteVector = std::vector<uint8_t>;

// One LZ4 block, from the fast or the high-compression encoder.
ByteVector CompressLz4(const void* data, size_t size, bool highCompression = false);

// The 5 LZMA property bytes followed by the raw stream, with or without an end mark.
ByteVector CompressLzma(const void* data, size_t size, bool writeEndMark = false, uint32_t dictionarySize = 1u << 20);

// Text-like bytes that compress well but not trivially, the same for every seed.
ByteVector MakeCompressibleBytesForTests(size_t size, uint32_t seed = 1);
