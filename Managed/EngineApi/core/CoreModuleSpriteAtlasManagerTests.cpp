#include "Managed/EngineApi/core/CoreModuleSpriteAtlasManager.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::SpriteAtlasManagerTests
{
struct TagListener : System::Object
{
    static std::vector<std::string>& Heard()
    {
        static std::vector<std::string> s_Heard;
        return s_Heard;
    }
    void OnRequested(TorvicString* tag) { Heard().emplace_back(tag->chars, tag->chars + tag->length); }
};

// The delegate type over (string) -> void, as the compiler would emit it.
struct TagCallback : System::MulticastDelegate
{
};

TORVIC_CLASS("SpriteAtlasManagerTests.dll", TagListener, System::Object, "SpriteAtlasManagerTests", "TagListener",
             kTorvicTypePublic)
{
    Method<&TagListener::OnRequested>("OnRequested");
}
TORVIC_CLASS("SpriteAtlasManagerTests.dll", TagCallback, System::MulticastDelegate, "SpriteAtlasManagerTests",
             "TagCallback", kTorvicTypePublic | kTorvicTypeSealed)
{
}
} // namespace Managed::SpriteAtlasManagerTests

namespace
{
using Managed::SpriteAtlasManagerTests::TagCallback;
using Managed::SpriteAtlasManagerTests::TagListener;
using Managed::VorunEngine::U2D::SpriteAtlasManager;

bool RequestAtlas(const char* tag)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses()->SpriteAtlasManager_RequestAtlas);
    invocation.arguments.AddString(tag);
    ScriptingObjectPtr exception = nullptr;
    const bool listened = invocation.InvokeBool(&exception);
    EXPECT_EQ(exception, nullptr);
    return listened;
}

TEST(CoreModuleSpriteAtlasManager, RequestAtlasRaisesTheEventAndAnswersWhetherAnyoneListened)
{
    EnsureTestScriptingRuntime();
    ASSERT_NE(GetCoreScriptingClasses()->SpriteAtlasManager_RequestAtlas, nullptr);
    SpriteAtlasManager::s_AtlasRequested = nullptr;
    EXPECT_FALSE(RequestAtlas("ui"));

    auto* callback = reinterpret_cast<TagCallback*>(torvic_object_new(TorvicClassOf<TagCallback>()));
    callback->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<TagListener>()));
    callback->method = TorvicMethodOf<&TagListener::OnRequested>();
    SpriteAtlasManager::s_AtlasRequested = callback;
    TagListener::Heard().clear();
    EXPECT_TRUE(RequestAtlas("ui"));
    EXPECT_EQ(TagListener::Heard(), std::vector<std::string>{"ui"});
    SpriteAtlasManager::s_AtlasRequested = nullptr;
}
} // namespace
