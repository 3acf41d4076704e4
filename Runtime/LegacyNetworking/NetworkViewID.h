#pragma once
// The wire identity of a network view: a scene id (known to every peer from loading the same
// scene, with that load's level prefix) or an id allocated from the server's batches. On the wire
// it takes a compact form of 16 or 32 bits; an id too large for it is not written, and its reader
// then fails on the message.
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct NetworkViewID
{
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    // 1 = scene id, 0 = allocated id.
    int32_t m_IsSceneID = 0;

    bool operator==(const NetworkViewID& other) const = default;

    // False when nothing was written (the id does not fit the compact form).
    bool Write(RakNet::BitStream& stream) const;
    // On failure the id is cleared and the stream's read position is where it was.
    bool Read(RakNet::BitStream& stream);

    EngineString ToString() const;

    // Stored as the three fields in order.
    static const char* GetTypeString() { return "NetworkViewID"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_LevelPrefix", m_LevelPrefix);
        transfer.Transfer("m_ID", m_ID);
        transfer.Transfer("m_IsSceneID", m_IsSceneID);
    }
};
