#include "Managed/EngineApi/core/CoreModulePlayerConnectionInternal.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// The one text form every operation passes.
TorvicString* IdText(System::Guid id) { return id.ToString(torvic_string_new_utf8("N", 1)); }
} // namespace

void PlayerConnectionInternal::Initialize() { InitializeCall(); }

void PlayerConnectionInternal::DisconnectAll() { DisconnectAllCall(); }

void PlayerConnectionInternal::SendMessage(System::Guid messageId, TorvicArrayOf<uint8_t>* data, int32_t playerId)
{
    torvic_class_init(TorvicClassOf<System::Guid>());
    if (messageId.Equals(System::Guid::s_Empty))
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "Cannot send a message with the empty GUID as its id.");
    SendMessageCall(IdText(messageId), data, playerId);
}

void PlayerConnectionInternal::Poll() { PollInternal(); }

void PlayerConnectionInternal::RegisterInternal(System::Guid messageId) { RegisterInternalCall(IdText(messageId)); }

void PlayerConnectionInternal::UnregisterInternal(System::Guid messageId) { UnregisterInternalCall(IdText(messageId)); }

bool PlayerConnectionInternal::IsConnected() { return IsConnectedCall(); }

void PlayerConnectionInternal::InitializeCall()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, "VorunEngine.PlayerConnectionInternal::Initialize()")();
}

void PlayerConnectionInternal::DisconnectAllCall()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, "VorunEngine.PlayerConnectionInternal::DisconnectAll()")();
}

void PlayerConnectionInternal::SendMessageCall(TorvicString* messageId, TorvicArrayOf<uint8_t>* data, int32_t playerId)
{
    static std::atomic<void (*)(TorvicString*, TorvicArrayOf<uint8_t>*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.PlayerConnectionInternal::SendMessage(System.String,System.Byte[],"
                             "System.Int32)")(messageId, data, playerId);
}

void PlayerConnectionInternal::PollInternal()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, "VorunEngine.PlayerConnectionInternal::PollInternal()")();
}

void PlayerConnectionInternal::RegisterInternalCall(TorvicString* messageId)
{
    static std::atomic<void (*)(TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.PlayerConnectionInternal::RegisterInternal(System.String)")(messageId);
}

void PlayerConnectionInternal::UnregisterInternalCall(TorvicString* messageId)
{
    static std::atomic<void (*)(TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.PlayerConnectionInternal::UnregisterInternal(System.String)")(messageId);
}

bool PlayerConnectionInternal::IsConnectedCall()
{
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.PlayerConnectionInternal::IsConnected()")();
}

TORVIC_CLASS(kCoreModuleAssembly, IEditorConnectionNative, void, "VorunEngine", "IEditorConnectionNative",
             kCoreModuleInterface & ~kTorvicTypePublic)
{
    Abstract<&IEditorConnectionNative::Initialize>("Initialize");
    Abstract<&IEditorConnectionNative::DisconnectAll>("DisconnectAll");
    Abstract<&IEditorConnectionNative::SendMessage>("SendMessage");
    Abstract<&IEditorConnectionNative::Poll>("Poll");
    Abstract<&IEditorConnectionNative::RegisterInternal>("RegisterInternal");
    Abstract<&IEditorConnectionNative::UnregisterInternal>("UnregisterInternal");
    Abstract<&IEditorConnectionNative::IsConnected>("IsConnected");
}

TORVIC_CLASS(kCoreModuleAssembly, PlayerConnectionInternal, System::Object, "VorunEngine", "PlayerConnectionInternal",
             kCoreModuleClass & ~kTorvicTypePublic)
{
    Implements<IEditorConnectionNative>();
    Constructor<&PlayerConnectionInternal::Construct>();
    Virtual<&PlayerConnectionInternal::Initialize>("Initialize");
    Virtual<&PlayerConnectionInternal::DisconnectAll>("DisconnectAll");
    Virtual<&PlayerConnectionInternal::SendMessage>("SendMessage");
    Virtual<&PlayerConnectionInternal::Poll>("Poll");
    Virtual<&PlayerConnectionInternal::RegisterInternal>("RegisterInternal");
    Virtual<&PlayerConnectionInternal::UnregisterInternal>("UnregisterInternal");
    Virtual<&PlayerConnectionInternal::IsConnected>("IsConnected");
    Method<&PlayerConnectionInternal::PollInternal>("PollInternal", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
