/*
 * Registers the legacy-networking types with the runtime under their managed names, so that
 * metadata can describe the same memory that native code uses. The three value types are fixed in
 * size and layout by compile-time checks, while the attribute and the bit stream are registered as
 * classes.
 */
#include "Managed/EngineApi/core/CoreModuleNetworking.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <cstddef>

namespace Managed::VorunEngine
{
// The message info is 8 + 4 + 12 = 24 bytes without padding; a field added or reordered stops the
// build instead of shifting the data.
static_assert(sizeof(NetworkPlayer) == 4 && sizeof(NetworkViewID) == 12 && sizeof(NetworkMessageInfo) == 24);
static_assert(offsetof(NetworkMessageInfo, m_Sender) == 8 && offsetof(NetworkMessageInfo, m_ViewID) == 12);

TORVIC_CLASS(kCoreModuleAssembly, RPC, System::Attribute, "VorunEngine", "RPC", kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&RPC::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, NetworkPlayer, System::ValueType, "VorunEngine", "NetworkPlayer", kCoreModuleStruct)
{
    Field("index", &NetworkPlayer::index);
}

TORVIC_CLASS(kCoreModuleAssembly, NetworkViewID, System::ValueType, "VorunEngine", "NetworkViewID", kCoreModuleStruct)
{
    Field("m_LevelPrefix", &NetworkViewID::m_LevelPrefix);
    Field("m_ID", &NetworkViewID::m_ID);
    Field("m_IsSceneID", &NetworkViewID::m_IsSceneID);
}

TORVIC_CLASS(kCoreModuleAssembly, NetworkMessageInfo, System::ValueType, "VorunEngine", "NetworkMessageInfo",
             kCoreModuleStruct)
{
    Field("m_TimeStamp", &NetworkMessageInfo::m_TimeStamp);
    Field("m_Sender", &NetworkMessageInfo::m_Sender);
    Field("m_ViewID", &NetworkMessageInfo::m_ViewID);
}

// No constructor is registered here, only the packer pointer.
TORVIC_CLASS(kCoreModuleAssembly, BitStream, System::Object, "VorunEngine", "BitStream", kCoreModuleClass)
{
    Field("m_Ptr", &BitStream::m_Ptr);
}
} // namespace Managed::VorunEngine
