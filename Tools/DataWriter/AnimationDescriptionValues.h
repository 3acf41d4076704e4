#pragma once
// The JSON readers the animation asset blocks share (clips, avatars, controllers), and the build
// of a blob into one reserved block. Errors are ".key: message", the caller puts the path in
// front.
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/BaseClasses/Object.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace animation_description
{
bool Fail(std::string& error, const std::string& key, const std::string& message);
// width numbers at entry[name] (a single number when width is 1); required.
bool ReadNumbers(const rapidjson::Value& entry, const char* name, const std::string& at, int width, float* out,
                 std::string& error);
bool ReadString(const rapidjson::Value& entry, const char* name, const std::string& at, bool required, std::string& out,
                std::string& error);
// Optional; out keeps its value when the key is absent.
bool ReadBool(const rapidjson::Value& entry, const char* name, const std::string& at, bool& out, std::string& error);
bool ReadInt(const rapidjson::Value& entry, const char* name, const std::string& at, int32_t& out, std::string& error);
// Only the listed keys; the first other names itself as an unknown key.
bool OnlyKeys(const rapidjson::Value& entry, const std::string& at, std::initializer_list<const char*> keys,
              std::string& error);
// An array at entry[name]; absent gives null when optional.
bool ReadArray(const rapidjson::Value& entry, const char* name, const std::string& at, bool required,
               const rapidjson::Value*& out, std::string& error);

// Measures the bytes build's allocations take in one bump block, then reserves exactly that block
// in allocator and builds there. build(Allocator&) returns the blob's root. size is the block's.
template <typename Build>
auto BuildInOneBlock(vintral::memory::ChainedAllocator& allocator, Build build, uint32_t& size);

class BlockMeasure : public vintral::memory::Allocator
{
  public:
    BlockMeasure() = default;
    BlockMeasure(const BlockMeasure&) = delete;
    BlockMeasure& operator=(const BlockMeasure&) = delete;
    ~BlockMeasure();
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    size_t Size() const { return m_Size; }

  private:
    struct Block
    {
        Block* next;
    };
    Block* m_Blocks = nullptr;
    size_t m_Size = 0;
};

template <typename Build>
auto BuildInOneBlock(vintral::memory::ChainedAllocator& allocator, Build build, uint32_t& size)
{
    {
        BlockMeasure measure;
        build(static_cast<vintral::memory::Allocator&>(measure));
        size = uint32_t(measure.Size());
    }
    allocator.Reserve(size);
    return build(static_cast<vintral::memory::Allocator&>(allocator));
}

// The stored bytes of a new object of class T that read fills from the description; the object
// is destroyed again. False with read's message, or when T is not registered.
template <typename T>
bool BuildDescribedAsset(const rapidjson::Value& description, bool (*read)(const rapidjson::Value&, T&, std::string&),
                         std::vector<uint8_t>& bytes, std::string& error)
{
    const auto destroy = [](T* object) { DestroySingleObject(object); };
    std::unique_ptr<T, decltype(destroy)> object(
        static_cast<T*>(
            Object::Produce(nullptr, T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)),
        destroy);
    if (object == nullptr)
    {
        error = std::string(": the ") + T::GetClassType()->className + " class is not registered";
        return false;
    }
    if (!read(description, *object, error))
        return false;
    const InMemoryTransfer::Bytes written = SerializedFileWriter::WriteObjectData(*object);
    bytes.assign(written.begin(), written.end());
    return true;
}
} // namespace animation_description
