#pragma once
// CityHash64, version 1.1: the 64-bit hash of short keys (cell keys of spatial caches, analytics
// identifiers). Unseeded; bytes are read little-endian, so the value is the same on every host.
// Pure: callable from any thread.
#include <cstddef>
#include <cstdint>

uint64_t CityHash64(const void* bytes, size_t length);
