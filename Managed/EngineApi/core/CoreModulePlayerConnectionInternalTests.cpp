#include "Managed/EngineApi/core/CoreModulePlayerConnectionInternal.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CoreModulePlayerConnectionInternalTests
{
using Managed::System::Guid;
using Managed::VorunEngine::IEditorConnectionNative;
using Managed::VorunEngine::PlayerConnectionInternal;

std::vector<std::string> g_Calls;
void Sent(TorvicString* id, TorvicArrayOf<uint8_t>* data, int32_t player)
{
    g_Calls.push_back("send " + TorvicStringToUtf8(id) + " " +
                      std::to_string(data != nullptr ? TorvicArrayLength(data) : -1) + " " + std::to_string(player));
}
void Registered(TorvicString* id) { g_Calls.push_back("register " + TorvicStringToUtf8(id)); }
bool Connected() { return false; }

class PlayerConnectionInternalTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.PlayerConnectionInternal::SendMessage",
                                 reinterpret_cast<const void*>(&Sent));
        torvic_add_internal_call("VorunEngine.PlayerConnectionInternal::RegisterInternal",
                                 reinterpret_cast<const void*>(&Registered));
        torvic_add_internal_call("VorunEngine.PlayerConnectionInternal::IsConnected",
                                 reinterpret_cast<const void*>(&Connected));
    }
    void SetUp() override { g_Calls.clear(); }
};

TEST_F(PlayerConnectionInternalTest, TheEmptyGuidRaisesBeforeAnyCallAndIdsCrossAsText)
{
    auto* connection =
        reinterpret_cast<PlayerConnectionInternal*>(torvic_object_new(TorvicClassOf<PlayerConnectionInternal>()));
    auto* connectionAsInterface = reinterpret_cast<IEditorConnectionNative*>(connection);
    const Guid empty{};
    EXPECT_EQ(
        CoreModuleValueTests::ThrownClass(
            [&]
            { TorvicCallVirtual<&IEditorConnectionNative::SendMessage>(connectionAsInterface, empty, nullptr, 0); }),
        "ArgumentException");
    EXPECT_TRUE(g_Calls.empty());

    const Guid id = Guid::Parse(torvic_string_new_utf8("0f8fad5b-d9cb-469f-a165-70867728950e", 36));
    auto* data = Managed::System::Collections::Generic::TorvicNewArrayOf<uint8_t>(3);
    TorvicCallVirtual<&IEditorConnectionNative::SendMessage>(connectionAsInterface, id, data, 0);
    TorvicCallVirtual<&IEditorConnectionNative::RegisterInternal>(connectionAsInterface, id);
    EXPECT_FALSE(TorvicCallVirtual<&IEditorConnectionNative::IsConnected>(connectionAsInterface));
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"send 0f8fad5bd9cb469fa16570867728950e 3 0",
                                                 "register 0f8fad5bd9cb469fa16570867728950e"}));
}
} // namespace CoreModulePlayerConnectionInternalTests
