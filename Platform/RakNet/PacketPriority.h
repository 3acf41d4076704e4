#pragma once
// Send parameters of the networking kit's peer.
#include <cstdint>

namespace RakNet
{
enum PacketPriority : int
{
    // Sent at once, ahead of anything queued.
    IMMEDIATE_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
    NUMBER_OF_PRIORITIES
};

enum PacketReliability : int
{
    UNRELIABLE,
    // Unreliable; an older message of the channel arriving after a newer one is dropped.
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    // Reliable, delivered in send order within its ordering channel.
    RELIABLE_ORDERED,
    // Reliable; never delivered older than one already delivered on its channel.
    RELIABLE_SEQUENCED,
    NUMBER_OF_RELIABILITIES
};

// Ordering channels 0..31 per reliability.
inline constexpr uint8_t NUMBER_OF_ORDERED_STREAMS = 32;
} // namespace RakNet
