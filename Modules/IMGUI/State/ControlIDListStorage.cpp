/*
 * Packs a ControlIDList into one byte array, a fixed header followed by the raw entries, and
 * unpacks it again. Loading resets the list first and copies into it only after the array's length
 * agrees with the header, so a rejected array leaves a fresh list. Both directions share
 * StoredHeader, so a new stored field has to go there and into both functions.
 */
#include "Modules/IMGUI/State/ControlIDListStorage.h"

#include "Modules/IMGUI/State/ControlIDList.h"

#include <cstring>
#include <type_traits>

namespace
{
// Eight 32-bit fields and two 64-bit ones make 48 bytes with no padding between them.
struct StoredHeader
{
    int32_t tabState;
    int32_t firstFocusable;
    int32_t lastFocusable;
    int32_t previousFocusable;
    int32_t nextFocusable;
    int32_t firstFocusableEver;
    int32_t lastFocusableEver;
    int32_t hasKeyboardControl;
    uint64_t cursor;
    uint64_t entryCount;
};
// Entries are copied with memcpy, which is only defined for trivially copyable types.
static_assert(std::is_trivially_copyable_v<ControlIDEntry>);
} // namespace

void LoadControlIDList(const dynamic_array<uint8_t>& bytes, ControlIDList& list)
{
    list = ControlIDList();
    StoredHeader header;
    if (bytes.size() < sizeof(header))
        return;
    std::memcpy(&header, bytes.data(), sizeof(header));
    const size_t entryBytes = bytes.size() - sizeof(header);
    // The bytes after the header must be a whole number of entries and match entryCount. A cursor
    // equal to entryCount is valid: a pass that replayed the last entry leaves it there.
    if (entryBytes % sizeof(ControlIDEntry) != 0 || header.entryCount != entryBytes / sizeof(ControlIDEntry) ||
        header.cursor > header.entryCount)
        return;
    list.tabState = header.tabState;
    list.firstFocusable = header.firstFocusable;
    list.lastFocusable = header.lastFocusable;
    list.previousFocusable = header.previousFocusable;
    list.nextFocusable = header.nextFocusable;
    list.firstFocusableEver = header.firstFocusableEver;
    list.lastFocusableEver = header.lastFocusableEver;
    list.hasKeyboardControl = header.hasKeyboardControl != 0;
    list.cursor = static_cast<size_t>(header.cursor);
    list.entries.resize_uninitialized(static_cast<size_t>(header.entryCount));
    if (header.entryCount != 0)
        std::memcpy(list.entries.data(), bytes.data() + sizeof(header), list.entries.size() * sizeof(ControlIDEntry));
}

void StoreControlIDList(const ControlIDList& list, dynamic_array<uint8_t>& bytes)
{
    const StoredHeader header{
        list.tabState,      list.firstFocusable,     list.lastFocusable,     list.previousFocusable,
        list.nextFocusable, list.firstFocusableEver, list.lastFocusableEver, list.hasKeyboardControl ? 1 : 0,
        list.cursor,        list.entries.size()};
    const size_t entryBytes = list.entries.size() * sizeof(ControlIDEntry);
    bytes.resize_uninitialized(sizeof(header) + entryBytes);
    std::memcpy(bytes.data(), &header, sizeof(header));
    if (entryBytes != 0)
        std::memcpy(bytes.data() + sizeof(header), list.entries.data(), entryBytes);
}
