#pragma once
// The JSON module's trees, parse stacks and printed text take their memory from the engine's
// temporary label: a document lives for one read or one write on one thread.
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <cstddef>

// RapidJSON's base allocator over the temporary label: a zero size gives null, as its own does.
class JsonTempAllocator
{
  public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size);
    void* Realloc(void* block, size_t originalSize, size_t newSize);
    static void Free(void* block);
};

using JsonAllocator = rapidjson::MemoryPoolAllocator<JsonTempAllocator>;
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonAllocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonAllocator, JsonTempAllocator>;
using JsonReader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator>;
using JsonStringBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonTempAllocator>;
