#pragma once
// The device's uniform (constant) buffers: one entry per key (size in the upper 32 bits, the
// constant buffer's name id in the lower 32) with a CPU shadow of its bytes, a dirty flag, a GL
// buffer of usage 8 and a binding point. Writes touch only the shadow; Apply uploads dirty entries
// (taking another GL buffer when the GPU may still read the old one) and binds them. Used by the
// thread that owns the device.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class DataBufferGLES;

class UniformBufferStoreGLES
{
  public:
    struct Entry
    {
        Entry* leftEye = nullptr;
        Entry* rightEye = nullptr;
        uint8_t* shadow = nullptr;
        DataBufferGLES* buffer = nullptr;
        int16_t binding = -1;
        uint8_t dirty = 0;
    };

    UniformBufferStoreGLES();
    ~UniformBufferStoreGLES();
    UniformBufferStoreGLES(const UniformBufferStoreGLES&) = delete;
    UniformBufferStoreGLES& operator=(const UniformBufferStoreGLES&) = delete;

    static uint64_t MakeKey(uint32_t size, uint32_t nameId) { return (static_cast<uint64_t>(size) << 32) | nameId; }

    int32_t FindOrCreate(uint64_t key, const void* data, uint32_t length);
    int32_t Find(uint64_t key) const;
    void SetBinding(int32_t index, int32_t binding);
    void MoveBinding(int32_t from, int32_t to);
    void ClearBindings();
    void Write(int32_t index, uint32_t offset, const void* data, uint32_t length);
    void LinkStereoVariants(uint32_t leftId, uint32_t rightId, uint32_t sharedId, uint32_t size);
    // eye: 0 left, 1 right, 2 both or none.
    void Apply(int32_t eye, bool skipUnlinked);
    void RecordUse();
    void Clear();

    size_t GetCount() const { return m_Entries.size(); }
    const Entry& GetEntry(int32_t index) const { return *m_Entries[static_cast<size_t>(index)].entry; }
    uint64_t GetKey(int32_t index) const { return m_Entries[static_cast<size_t>(index)].key; }

  private:
    struct Slot
    {
        uint64_t key;
        Entry* entry;
    };
    static uint32_t SizeOf(uint64_t key) { return static_cast<uint32_t>(key >> 32); }

    dynamic_array<Slot> m_Entries;
};
