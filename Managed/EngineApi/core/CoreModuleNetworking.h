#pragma once
// The legacy-networking values of the core module, layouts only: a player's number, a view id
// (the native id's three fields in order), what a remote call or a state update tells its receiver,
// the bit stream scripts read and write state through, which holds the native value packer, and
// the attribute that marks a script method as a remote call.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// On an instance method of a script: the legacy networking layer may call it remotely.
struct RPC : System::Attribute
{
    void Construct() {}
};

struct NetworkPlayer
{
    int32_t index;
};

struct NetworkViewID
{
    uint32_t m_LevelPrefix;
    uint32_t m_ID;
    int32_t m_IsSceneID;
};

struct NetworkMessageInfo
{
    // Seconds: the sender's millisecond time / 1000.
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;
};

struct BitStream : System::Object
{
    // The native packer while a state is packed or read; null otherwise.
    void* m_Ptr;
};
} // namespace Managed::VorunEngine
