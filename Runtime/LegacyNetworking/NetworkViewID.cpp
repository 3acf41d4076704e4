#include "Runtime/LegacyNetworking/NetworkViewID.h"

#include "Runtime/Utilities/FormatString.h"

// Compact form: a first bit for the long form; in the long form a second bit for the 64-bit form;
// then 1 for an allocated id, 0 for a scene id, and the fields.
bool NetworkViewID::Write(RakNet::BitStream& stream) const
{
    if (m_IsSceneID)
    {
        if (m_ID < 1024 && m_LevelPrefix <= 15)
        {
            stream.WriteBits(0b00, 2);
            stream.WriteBits(m_LevelPrefix, 4);
            stream.WriteBits(m_ID, 10);
            return true;
        }
        if (m_ID <= 16383 && m_LevelPrefix <= 32767)
        {
            stream.WriteBits(0b100, 3);
            stream.WriteBits(m_LevelPrefix, 15);
            stream.WriteBits(m_ID, 14);
            return true;
        }
        return false;
    }
    if (m_ID <= 16383)
    {
        stream.WriteBits(0b01, 2);
        stream.WriteBits(m_ID, 14);
        return true;
    }
    if (m_ID <= 536870911)
    {
        stream.WriteBits(0b101, 3);
        stream.WriteBits(m_ID, 29);
        return true;
    }
    return false;
}

bool NetworkViewID::Read(RakNet::BitStream& stream)
{
    *this = NetworkViewID();
    const size_t start = stream.GetReadOffset();
    bool longForm = false;
    bool wideForm = false;
    bool allocated = false;
    uint64_t prefix = 0;
    uint64_t id = 0;
    bool ok = stream.GetNumberOfUnreadBits() >= 16 && stream.Read(longForm);
    if (ok && longForm)
    {
        ok = stream.Read(wideForm) && stream.GetNumberOfUnreadBits() >= (wideForm ? 62u : 30u);
        ok = ok && stream.Read(allocated);
        if (ok && !wideForm)
            ok = allocated ? stream.ReadBits(id, 29) : stream.ReadBits(prefix, 15) && stream.ReadBits(id, 14);
    }
    else if (ok)
    {
        ok = stream.Read(allocated);
        ok = ok && (allocated ? stream.ReadBits(id, 14) : stream.ReadBits(prefix, 4) && stream.ReadBits(id, 10));
    }
    if (!ok)
    {
        stream.SetReadOffset(start);
        return false;
    }
    // The 64-bit form carries nothing this system reads: the id stays 0.
    m_LevelPrefix = static_cast<uint32_t>(prefix);
    m_ID = static_cast<uint32_t>(id);
    m_IsSceneID = allocated ? 0 : 1;
    return true;
}

EngineString NetworkViewID::ToString() const
{
    if (m_IsSceneID)
        return FormatString("SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    return FormatString("AllocatedID: %u", m_ID);
}
