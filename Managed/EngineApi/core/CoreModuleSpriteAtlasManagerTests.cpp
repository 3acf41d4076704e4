#include "Managed/EngineApi/core/CoreModuleSpriteAtlasManager.h"

#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::SpriteAtlasManagerTests
{
// Answers each request at once with an atlas of its own, as a loader of atlases would.
struct AtlasLoader : System::Object
{
    // The tag is copied into a native string, while the action stays a raw pointer because the
    // test compares its identity.
    struct Heard
    {
        std::string tag;
        System::Action_1* action;
    };
    static std::vector<Heard>& Requests()
    {
        static std::vector<Heard> s_Requests;
        return s_Requests;
    }
    static inline VorunEngine::U2D::SpriteAtlas* s_Atlas = nullptr;

    void OnRequested(TorvicString* tag, System::Action_1* action)
    {
        // Narrows one UTF-16 unit to one char, which is exact for ASCII tags such as "ui".
        Requests().push_back({std::string(tag->chars, tag->chars + tag->length), action});
        System::TorvicInvokeDelegate(action, s_Atlas);
    }
};

TORVIC_CLASS("SpriteAtlasManagerTests.dll", AtlasLoader, System::Object, "SpriteAtlasManagerTests", "AtlasLoader",
             kTorvicTypePublic)
{
    Method<&AtlasLoader::OnRequested>("OnRequested");
}
} // namespace Managed::SpriteAtlasManagerTests

namespace CoreModuleSpriteAtlasManagerTests
{
using Managed::SpriteAtlasManagerTests::AtlasLoader;
using Managed::VorunEngine::U2D::SpriteAtlas;
using Managed::VorunEngine::U2D::SpriteAtlasManager;

std::vector<SpriteAtlas*> g_Registered;
void RegisterForTests(SpriteAtlas* atlas) { g_Registered.push_back(atlas); }

bool RequestAtlas(const char* tag)
{
    // Goes through the scripting invocation, as native code would, instead of calling the C++
    // method directly.
    ScriptingInvocation invocation(GetCoreScriptingClasses()->SpriteAtlasManager_RequestAtlas);
    invocation.arguments.AddString(tag);
    ScriptingObjectPtr exception = nullptr;
    const bool listened = invocation.InvokeBool(&exception);
    EXPECT_EQ(exception, nullptr);
    return listened;
}

TEST(CoreModuleSpriteAtlasManager, ARequestHandsTheListenerOneRegisteringActionForEveryTag)
{
    EnsureTestScriptingRuntime();
    // Has to come before the first listener answers, because Register looks this name up when it
    // is called.
    torvic_add_internal_call("VorunEngine.U2D.SpriteAtlasManager::Register(VorunEngine.U2D.SpriteAtlas)",
                             reinterpret_cast<const void*>(&RegisterForTests));
    ASSERT_NE(GetCoreScriptingClasses()->SpriteAtlasManager_RequestAtlas, nullptr);
    // Both statics outlive a single test, so they are cleared to make the first request start with
    // no listener and no action.
    SpriteAtlasManager::atlasRequested = nullptr;
    SpriteAtlasManager::s_RegisterAction = nullptr;
    EXPECT_FALSE(RequestAtlas("ui"));
    EXPECT_EQ(SpriteAtlasManager::s_RegisterAction, nullptr) << "no listener, no action";

    auto* handler = reinterpret_cast<SpriteAtlasManager::AtlasRequestHandler*>(
        torvic_object_new(TorvicClassOf<SpriteAtlasManager::AtlasRequestHandler>()));
    // OnRequested is an instance method, so this delegate needs a target object as well as a
    // method.
    handler->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<AtlasLoader>()));
    handler->method = TorvicMethodOf<&AtlasLoader::OnRequested>();
    SpriteAtlasManager::atlasRequested = handler;
    AtlasLoader::s_Atlas = reinterpret_cast<SpriteAtlas*>(torvic_object_new(TorvicClassOf<SpriteAtlas>()));
    AtlasLoader::Requests().clear();
    g_Registered.clear();
    EXPECT_TRUE(RequestAtlas("ui"));
    EXPECT_TRUE(RequestAtlas("icons"));
    const std::vector<AtlasLoader::Heard>& heard = AtlasLoader::Requests();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].tag, "ui");
    EXPECT_EQ(heard[1].tag, "icons");
    ASSERT_NE(heard[0].action, nullptr);
    EXPECT_EQ(heard[1].action, heard[0].action) << "the same action object on every call";
    // Two requests were answered with the same atlas, so it is registered twice; nothing on the
    // way removes duplicates.
    EXPECT_EQ(g_Registered, (std::vector<SpriteAtlas*>{AtlasLoader::s_Atlas, AtlasLoader::s_Atlas}));
    // Detaches the loader, so that a later request in this process does not reach it.
    SpriteAtlasManager::atlasRequested = nullptr;
    AtlasLoader::s_Atlas = nullptr;
}
} // namespace CoreModuleSpriteAtlasManagerTests
