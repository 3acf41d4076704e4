/*
 * Keeps uniform data in CPU memory and brings it to GL buffers only when it has changed. Callers
 * get an index from Find or FindOrCreate and use it to write bytes and set binding points; slots
 * are only appended, so an index stays valid until Clear. Writing marks an entry dirty and Apply
 * does the upload and the bind, so Apply has to run after the writes and binding changes a draw
 * depends on. Entries are allocated one by one, so the pointers between stereo variants survive
 * growth of the list.
 */
#include "Runtime/GfxDevice/opengles/UniformBufferStoreGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kUniformUsage = 8;
}

UniformBufferStoreGLES::UniformBufferStoreGLES() : m_Entries(kMemGfxDevice) {}

UniformBufferStoreGLES::~UniformBufferStoreGLES() { Clear(); }

int32_t UniformBufferStoreGLES::Find(uint64_t key) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].key == key)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t UniformBufferStoreGLES::FindOrCreate(uint64_t key, const void* data, uint32_t length)
{
    // The size is part of the key, so one name id with two sizes gives two entries. MakeKey(64, 5)
    // is 0x0000004000000005, from which SizeOf returns 64.
    const uint32_t size = SizeOf(key);
    const int32_t found = Find(key);
    if (found >= 0)
    {
        Entry& entry = *m_Entries[static_cast<size_t>(found)].entry;
        if (data != nullptr)
        {
            // Data longer than the entry is cut, and shorter data leaves the tail as it was: 16
            // bytes into a 64 byte entry keep bytes 16 to 63.
            std::memcpy(entry.shadow, data, std::min(length, size));
            entry.dirty = 1;
        }
        return found;
    }
    auto* entry = VORUN_NEW(Entry, kMemGfxDevice)();
    entry->shadow = static_cast<uint8_t*>(VORUN_MALLOC(kMemGfxDevice, std::max<uint32_t>(size, 1)));
    std::memset(entry->shadow, 0, size);
    if (data != nullptr)
        std::memcpy(entry->shadow, data, std::min(length, size));
    // A new entry starts dirty even without data, so its zeroed shadow reaches the GL buffer on
    // the first Apply that uses it.
    entry->dirty = 1;
    entry->buffer = DataBufferPoolGLES::Get().Acquire(size, kUniformUsage, false);
    m_Entries.push_back(Slot{key, entry});
    return static_cast<int32_t>(m_Entries.size() - 1);
}

void UniformBufferStoreGLES::SetBinding(int32_t index, int32_t binding)
{
    if (index >= 0 && binding >= 0 && static_cast<size_t>(index) < m_Entries.size())
        m_Entries[static_cast<size_t>(index)].entry->binding = static_cast<int16_t>(binding);
}

void UniformBufferStoreGLES::MoveBinding(int32_t from, int32_t to)
{
    if (from < 0 || to < 0 || static_cast<size_t>(from) >= m_Entries.size() ||
        static_cast<size_t>(to) >= m_Entries.size())
        return;
    Entry& source = *m_Entries[static_cast<size_t>(from)].entry;
    m_Entries[static_cast<size_t>(to)].entry->binding = source.binding;
    source.binding = -1;
}

void UniformBufferStoreGLES::ClearBindings()
{
    for (Slot& slot : m_Entries)
        slot.entry->binding = -1;
}

void UniformBufferStoreGLES::Write(int32_t index, uint32_t offset, const void* data, uint32_t length)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return;
    const Slot& slot = m_Entries[static_cast<size_t>(index)];
    // Writes past the entry's size are refused whole.
    if (static_cast<uint64_t>(offset) + length > SizeOf(slot.key))
        return;
    uint8_t* target = slot.entry->shadow + offset;
    // Rewriting the same bytes leaves the dirty flag alone and so costs no upload.
    if (std::memcmp(target, data, length) == 0)
        return;
    std::memcpy(target, data, length);
    slot.entry->dirty = 1;
}

// All three entries must already exist with the same size, otherwise nothing is linked. Apply
// relies on this when it uploads a variant with the size taken from the shared entry's key.
void UniformBufferStoreGLES::LinkStereoVariants(uint32_t leftId, uint32_t rightId, uint32_t sharedId, uint32_t size)
{
    const int32_t left = Find(MakeKey(size, leftId));
    const int32_t right = Find(MakeKey(size, rightId));
    const int32_t shared = Find(MakeKey(size, sharedId));
    if (left < 0 || right < 0 || shared < 0)
        return;
    Entry& entry = *m_Entries[static_cast<size_t>(shared)].entry;
    entry.leftEye = m_Entries[static_cast<size_t>(left)].entry;
    entry.rightEye = m_Entries[static_cast<size_t>(right)].entry;
}

void UniformBufferStoreGLES::Apply(int32_t eye, bool skipUnlinked)
{
    for (Slot& slot : m_Entries)
    {
        Entry& entry = *slot.entry;
        Entry* source = &entry;
        if (eye != 2)
        {
            // Two null pointers also compare equal, so this skips entries that were never linked
            // as well as those with one variant for both eyes.
            if (skipUnlinked && entry.leftEye == entry.rightEye)
                continue;
            Entry* variant = eye == 0 ? entry.leftEye : entry.rightEye;
            if (variant != nullptr)
                source = variant;
        }
        const uint32_t size = SizeOf(slot.key);
        // The flag belongs to the source, so a variant uploaded through the shared entry is not
        // uploaded again at its own slot.
        if (source->dirty != 0)
        {
            // The shadow holds the complete contents, so a newly acquired buffer needs nothing
            // copied from the old one.
            if (source->buffer->IsInFlight())
            {
                source->buffer->Release();
                source->buffer = DataBufferPoolGLES::Get().Acquire(size, kUniformUsage, false);
            }
            source->buffer->Upload(0, size, source->shadow);
            source->dirty = 0;
        }
        // The binding point comes from the shared entry even when a variant supplies the buffer.
        if (entry.binding >= 0)
            gCallLayerGLES->BindUniformBuffer(entry.binding, source->buffer->GetName());
    }
}

void UniformBufferStoreGLES::RecordUse()
{
    for (Slot& slot : m_Entries)
    {
        if (slot.entry->buffer != nullptr && slot.entry->binding >= 0)
            slot.entry->buffer->RecordUse();
    }
}

void UniformBufferStoreGLES::Clear()
{
    for (Slot& slot : m_Entries)
    {
        VORUN_FREE(kMemGfxDevice, slot.entry->shadow);
        if (slot.entry->buffer != nullptr)
            slot.entry->buffer->Release();
        VORUN_DELETE(slot.entry, kMemGfxDevice);
    }
    m_Entries.clear();
}
