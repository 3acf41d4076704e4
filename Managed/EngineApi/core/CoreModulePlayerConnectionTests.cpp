// The scripts' side of the player connection over a recording transport: subscriptions reach the
// transport once per id, messages reach their listeners, waits poll until their timeout.
#include "Managed/EngineApi/core/CoreModulePlayerConnection.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::PlayerConnectionTests
{
using namespace VorunEngine::Networking::PlayerConnection;

std::vector<std::string> g_Calls;
// Set by the transport's poll, to deliver a message while a wait polls.
bool g_DeliverOnPoll = false;
System::Guid g_PolledId{};

std::string IdText(System::Guid id) { return TorvicStringToUtf8(id.ToString(torvic_string_new_utf8("N", 1))); }

struct RecordingConnection : System::Object
{
    void Initialize() { g_Calls.push_back("initialize"); }
    void DisconnectAll() { g_Calls.push_back("disconnect all"); }
    void SendMessage(System::Guid id, TorvicArrayOf<uint8_t>* data, int32_t player)
    {
        g_Calls.push_back("send " + IdText(id) + " " + std::to_string(data != nullptr ? TorvicArrayLength(data) : -1) +
                          " " + std::to_string(player));
    }
    void Poll()
    {
        g_Calls.push_back("poll");
        if (g_DeliverOnPoll)
            PlayerConnection::MessageCallbackInternal(nullptr, 0, 1, g_PolledId.ToString());
    }
    void RegisterInternal(System::Guid id) { g_Calls.push_back("register " + IdText(id)); }
    void UnregisterInternal(System::Guid id) { g_Calls.push_back("unregister " + IdText(id)); }
    bool IsConnected() { return true; }
};

struct Listener : System::Object
{
    TorvicString* name;
    void OnMessage(MessageArgs* args)
    {
        g_Calls.push_back(
            TorvicStringToUtf8(name) + " player " + std::to_string(args->playerId) + " data " +
            (args->data == nullptr ? std::string("null") : std::to_string(TorvicArrayLength(args->data))));
    }
    void OnPlayer(int32_t id) { g_Calls.push_back(TorvicStringToUtf8(name) + " id " + std::to_string(id)); }
};

TORVIC_CLASS("PlayerConnectionTests.dll", RecordingConnection, System::Object, "PlayerConnectionTests",
             "RecordingConnection", kTorvicTypePublic)
{
    Implements<VorunEngine::IEditorConnectionNative>();
    Virtual<&RecordingConnection::Initialize>("Initialize");
    Virtual<&RecordingConnection::DisconnectAll>("DisconnectAll");
    Virtual<&RecordingConnection::SendMessage>("SendMessage");
    Virtual<&RecordingConnection::Poll>("Poll");
    Virtual<&RecordingConnection::RegisterInternal>("RegisterInternal");
    Virtual<&RecordingConnection::UnregisterInternal>("UnregisterInternal");
    Virtual<&RecordingConnection::IsConnected>("IsConnected");
}

TORVIC_CLASS("PlayerConnectionTests.dll", Listener, System::Object, "PlayerConnectionTests", "Listener",
             kTorvicTypePublic)
{
    Method<&Listener::OnMessage>("OnMessage");
    Method<&Listener::OnPlayer>("OnPlayer");
}
} // namespace Managed::PlayerConnectionTests

namespace CoreModulePlayerConnectionTests
{
using namespace Managed;
using namespace Managed::PlayerConnectionTests;
using Managed::System::Guid;
using Lines = std::vector<std::string>;

void CreateNative(VorunEngine::ScriptableObject* self) { self->m_CachedPtr = &self->m_CachedPtr; }
VorunEngine::ScriptableObject* CreateFromType(System::Type* type)
{
    auto* created = reinterpret_cast<PlayerConnection*>(torvic_object_new(type->_impl));
    created->Construct();
    return created;
}
void SetHideFlags(VorunEngine::Object*, VorunEngine::HideFlags) {}

TorvicString* Text(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }
Guid IdOf(const char* text) { return Guid::Parse(Text(text)); }

template <class D> D* Bind(const char* name, const TorvicMethod* method, TorvicClass* argument)
{
    auto* listener = reinterpret_cast<PlayerConnectionTests::Listener*>(
        torvic_object_new(TorvicClassOf<PlayerConnectionTests::Listener>()));
    listener->name = Text(name);
    TorvicClass* callbackClass =
        argument == nullptr ? TorvicClassOf<D>() : torvic_class_inflate(TorvicClassOf<D>(), &argument, 1);
    auto* callback = reinterpret_cast<D*>(torvic_object_new(callbackClass));
    callback->m_target = reinterpret_cast<System::Object*>(listener);
    callback->method = method;
    return callback;
}
MessageListener* OnMessage(const char* name)
{
    return Bind<MessageListener>(name, TorvicMethodOf<&PlayerConnectionTests::Listener::OnMessage>(),
                                 TorvicClassOf<MessageArgs>());
}
PlayerIdListener* OnPlayer(const char* name)
{
    return Bind<PlayerIdListener>(name, TorvicMethodOf<&PlayerConnectionTests::Listener::OnPlayer>(), nullptr);
}

class PlayerConnectionTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.ScriptableObject::CreateScriptableObject",
                                 reinterpret_cast<const void*>(&CreateNative));
        torvic_add_internal_call("VorunEngine.ScriptableObject::CreateScriptableObjectInstanceFromType",
                                 reinterpret_cast<const void*>(&CreateFromType));
        torvic_add_internal_call("VorunEngine.Object::set_hideFlags", reinterpret_cast<const void*>(&SetHideFlags));
        torvic_add_internal_call("VorunEngine.DebugLogHandler::Internal_Log",
                                 reinterpret_cast<const void*>(&CoreModuleValueTests::RecordLogEntry));
    }
    void SetUp() override
    {
        g_Calls.clear();
        g_DeliverOnPoll = false;
        CoreModuleValueTests::g_LoggedEntries.clear();
        PlayerConnection::nativeConnectionOverride = reinterpret_cast<VorunEngine::IEditorConnectionNative*>(
            torvic_object_new(TorvicClassOf<RecordingConnection>()));
        PlayerConnection::s_Shared = nullptr;
        connection = PlayerConnection::get_shared();
    }
    void TearDown() override
    {
        PlayerConnection::nativeConnectionOverride = nullptr;
        PlayerConnection::s_Shared = nullptr;
    }
    PlayerConnection* connection = nullptr;
    Guid id = IdOf("0f8fad5b-d9cb-469f-a165-70867728950e");
};

TEST_F(PlayerConnectionTest, TheTransportHearsOfAnIdOnceWhileItHasSubscribers)
{
    MessageListener* first = OnMessage("first");
    MessageListener* second = OnMessage("second");
    connection->Subscribe(id, first);
    connection->Subscribe(id, second);
    EXPECT_EQ(connection->m_Events->m_Subscribers->get_Count(), 1);
    EXPECT_EQ(connection->m_Events->m_Subscribers->get_Item(0)->m_ListenerCount, 2);

    PlayerConnection::MessageCallbackInternal(nullptr, 0, 7, id.ToString());
    connection->Unsubscribe(id, first);
    PlayerConnection::MessageCallbackInternal(nullptr, 0, 8, id.ToString());
    connection->Unsubscribe(id, second);
    EXPECT_EQ(connection->m_Events->m_Subscribers->get_Count(), 0);
    EXPECT_EQ(g_Calls, (Lines{"register 0f8fad5bd9cb469fa16570867728950e", "first player 7 data null",
                              "second player 7 data null", "second player 8 data null",
                              "unregister 0f8fad5bd9cb469fa16570867728950e"}));
}

TEST_F(PlayerConnectionTest, TheEmptyIdRaisesBeforeAnythingChanges)
{
    const Guid empty{};
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([&] { connection->Subscribe(empty, OnMessage("a")); }),
              "ArgumentException");
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([&] { connection->SendMessage(empty, nullptr); }), "ArgumentException");
    EXPECT_EQ(connection->m_Events->m_Subscribers->get_Count(), 0);
    EXPECT_TRUE(g_Calls.empty());

    connection->SendMessage(id, System::Collections::Generic::TorvicNewArrayOf<uint8_t>(4));
    EXPECT_EQ(g_Calls, (Lines{"send 0f8fad5bd9cb469fa16570867728950e 4 0"}));
}

TEST_F(PlayerConnectionTest, AMessagesListenersAreTheTypedEventOfMessageArgs)
{
    TorvicClass* definition = TorvicClassOf<VorunEngine::Events::VorunEventOf<TorvicGenericParameter<0>*>>();
    TorvicClass* argument = TorvicClassOf<MessageArgs>();
    TorvicClass* instance = torvic_class_inflate(definition, &argument, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(TorvicClassOf<MessageArgsEvent>()->parent, instance);
    connection->Subscribe(id, OnMessage("listener"));
    ASSERT_EQ(connection->m_Events->m_Subscribers->get_Count(), 1);
    MessageArgsEvent* listeners = connection->m_Events->m_Subscribers->get_Item(0)->m_Listeners;
    EXPECT_TRUE(torvic_class_has_parent(listeners->klass, instance));
}

TEST_F(PlayerConnectionTest, MessagesCarryTheirBytesAndUnheardOnesLogOneError)
{
    connection->Subscribe(id, OnMessage("listener"));
    g_Calls.clear();
    uint8_t bytes[3] = {1, 2, 3};
    PlayerConnection::MessageCallbackInternal(bytes, 3, (uint64_t{1} << 32) + 5, id.ToString());
    EXPECT_EQ(g_Calls, (Lines{"listener player 5 data 3"}));

    PlayerConnection::MessageCallbackInternal(bytes, 3, 1, Text("11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(CoreModuleValueTests::g_LoggedEntries,
              (Lines{"0 No actions found for messageId: 11111111-2222-3333-4444-555555555555"}));

    // 2^32 + 3 would keep 3 bytes if only the low half were read.
    const uint64_t tooLong[] = {uint64_t{1} << 63, uint64_t{1} << 31, (uint64_t{1} << 32) + 3};
    for (const uint64_t size : tooLong)
        EXPECT_EQ(CoreModuleValueTests::ThrownClass(
                      [&] { PlayerConnection::MessageCallbackInternal(bytes, size, 1, id.ToString()); }),
                  "OverflowException")
            << size;
}

TEST_F(PlayerConnectionTest, WaitingPollsUntilTheMessageArrivesOrNotAtAllForTimeoutZero)
{
    EXPECT_FALSE(connection->WaitForMessage(id, 0));
    EXPECT_EQ(g_Calls,
              (Lines{"register 0f8fad5bd9cb469fa16570867728950e", "unregister 0f8fad5bd9cb469fa16570867728950e"}));

    g_Calls.clear();
    g_DeliverOnPoll = true;
    g_PolledId = id;
    EXPECT_TRUE(connection->WaitForMessage(id, 1000000));
    EXPECT_EQ(g_Calls, (Lines{"register 0f8fad5bd9cb469fa16570867728950e", "poll",
                              "unregister 0f8fad5bd9cb469fa16570867728950e"}));
    EXPECT_EQ(connection->m_Events->m_Subscribers->get_Count(), 0);
}

TEST_F(PlayerConnectionTest, ALateConnectedListenerHearsTheConnectedIdsInOrder)
{
    PlayerConnection::ConnectedCallbackInternal(4);
    PlayerConnection::ConnectedCallbackInternal(2);
    connection->AddConnectedListener(OnPlayer("late"));
    EXPECT_EQ(g_Calls, (Lines{"late id 4", "late id 2"}));

    g_Calls.clear();
    connection->AddDisconnectedListener(OnPlayer("gone"));
    PlayerConnection::DisconnectedCallback(4);
    // An id never connected still raises the event.
    PlayerConnection::DisconnectedCallback(9);
    PlayerConnection::ConnectedCallbackInternal(6);
    EXPECT_EQ(g_Calls, (Lines{"gone id 4", "gone id 9", "late id 6"}));
    EXPECT_EQ(connection->m_ConnectedPlayerIds->get_Count(), 2);
    EXPECT_EQ(connection->m_ConnectedPlayerIds->get_Item(0), 2);

    EXPECT_EQ(CoreModuleValueTests::ThrownClass([&] { connection->AddConnectedListener(nullptr); }),
              "NullReferenceException");
}

TEST_F(PlayerConnectionTest, TheNativeConnectionIsInitialisedOncePerInstance)
{
    connection->OnEnable();
    connection->OnEnable();
    EXPECT_TRUE(connection->get_isConnected());
    EXPECT_EQ(g_Calls, (Lines{"initialize"}));
}

TEST_F(PlayerConnectionTest, TheSharedInstanceAndTheTransportOverrideAreStaticFieldsOfTheClass)
{
    TorvicClass* klass = TorvicClassOf<PlayerConnection>();
    for (const char* name : {"nativeConnectionOverride", "s_Shared"})
    {
        const TorvicField* field = torvic_class_get_field_from_name(klass, name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_NE(field->flags & kTorvicFieldStatic, 0) << name;
    }
}
} // namespace CoreModulePlayerConnectionTests
