/*
 * Drives the manager through the engine's own start-up, cleanup and player-loop slot, with the
 * managed callback replaced by one whose answer the tests choose. The fixture swaps the callback
 * in the shared class table, builds a new manager and puts the old callback back at the end. The
 * tests queue sprites by asking for an atlas, run single frames, then compare the recorded tags,
 * the log output and the manager's tables. The recorder's state is static, so the fixture resets
 * it before each test.
 */
#include "Runtime/Graphics/Sprites/SpriteAtlasManager.h"

#include "Runtime/Graphics/Sprites/SpriteAtlas.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::SpriteAtlasTests
{
// Stands in for the managed RequestAtlas: logs each tag and answers as told, or throws.
struct AtlasRequests : System::Object
{
    enum class Answer
    {
        kListened,
        kNotListened,
        kThrow,
    };
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    static Answer& NextAnswer()
    {
        static Answer s_Answer = Answer::kListened;
        return s_Answer;
    }
    // The tag is recorded before the answer is given, so a request that throws still shows in the
    // record.
    static bool RequestAtlas(TorvicString* tag)
    {
        Log().emplace_back(tag->chars, tag->chars + tag->length);
        if (NextAnswer() == Answer::kThrow)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "no atlas here");
        return NextAnswer() == Answer::kListened;
    }
};

TORVIC_CLASS("SpriteAtlasTests.dll", AtlasRequests, System::Object, "SpriteAtlasTests", "AtlasRequests",
             kTorvicTypePublic)
{
    Method<&AtlasRequests::RequestAtlas>("RequestAtlas");
}
} // namespace Managed::SpriteAtlasTests

namespace
{
using Managed::SpriteAtlasTests::AtlasRequests;

class SpriteAtlasManagerTest : public TextureTest
{
  protected:
    SpriteAtlasManagerTest()
    {
        EnsureTestScriptingRuntime();
        CoreScriptingClasses& core = *GetCoreScriptingClasses();
        // Saved before it is overwritten; the class table outlives the fixture, so the destructor
        // has to restore the entry for later tests.
        m_SavedRequest = core.SpriteAtlasManager_RequestAtlas;
        core.SpriteAtlasManager_RequestAtlas = TorvicMethodOf<&AtlasRequests::RequestAtlas>();
        AtlasRequests::Log().clear();
        AtlasRequests::NextAnswer() = AtlasRequests::Answer::kListened;
        // A fresh manager for every test.
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        // Cleanup has to come first: initialization keeps an existing manager, and with it the
        // tags and sprites of the test before.
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    }
    ~SpriteAtlasManagerTest() override { GetCoreScriptingClasses()->SpriteAtlasManager_RequestAtlas = m_SavedRequest; }
    static SpriteAtlasManager& Manager() { return *GetSpriteAtlasManager(); }
    // Calls the manager's slot directly, so one Frame is one Update and no other player-loop step
    // runs.
    static void Frame() { GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateSpriteAtlasManagerUpdate](); }

    // Leaves the atlas unregistered. The tag must be set before Register, which reads it at the
    // call and files the id under it.
    SpriteAtlas& MakeAtlas(const char* name, const char* tag)
    {
        SpriteAtlas& atlas = Make<SpriteAtlas>();
        atlas.SetName(name);
        atlas.SetTag(tag);
        return atlas;
    }
    Sprite& MakeSprite(const char* name, std::vector<EngineString> tags)
    {
        Sprite& sprite = Make<Sprite>();
        sprite.SetName(name);
        sprite.SetAtlasTags(std::move(tags));
        return sprite;
    }
    static std::vector<EngineString> Tags(std::initializer_list<const char*> names)
    {
        std::vector<EngineString> tags;
        for (const char* name : names)
            tags.emplace_back(name);
        return tags;
    }

  private:
    ScriptingMethodPtr m_SavedRequest = nullptr;
};

TEST_F(SpriteAtlasManagerTest, SeveralMatchingAtlasesGiveTheSmallestIdWithOneWarningNamingAll)
{
    SpriteAtlas& first = MakeAtlas("one", "ui");
    SpriteAtlas& second = MakeAtlas("two", "hud");
    // The atlas made last is registered first, so the result cannot come from registration order,
    // and the repeated call for first must leave one id in its list.
    Manager().Register(second.GetInstanceID());
    Manager().Register(first.GetInstanceID());
    Manager().Register(first.GetInstanceID());
    ASSERT_NE(Manager().GetAtlases(EngineString("ui")), nullptr);
    EXPECT_EQ(Manager().GetAtlases(EngineString("ui"))->size(), 1u);

    Sprite& sprite = MakeSprite("hero", Tags({"hud", "ui"}));
    // The ids are compared at run time, so the test does not assume that objects made later get
    // larger ids. The names in the warning follow the same order.
    SpriteAtlas* smaller = first.GetInstanceID() < second.GetInstanceID() ? &first : &second;
    SpriteAtlas* larger = smaller == &first ? &second : &first;
    LogCapture log;
    EXPECT_EQ(Manager().FindAtlasForSprite(sprite), smaller);
    EXPECT_EQ(log.CountMessage((std::string("Sprite hero matches more than one atlases (") + smaller->GetName() + "," +
                                larger->GetName() + ",). Default to first atlas.")
                                   .c_str()),
              1u);
    EXPECT_EQ(log.GetCount(), 1u);
}

TEST_F(SpriteAtlasManagerTest, WaitingSpritesCauseOneRequestPerTagAndAttachWhenTheAtlasRegisters)
{
    Sprite& a = MakeSprite("a", Tags({"b", "a"}));
    Sprite& b = MakeSprite("b", Tags({"b"}));
    Sprite& untagged = MakeSprite("c", {});
    EXPECT_EQ(Manager().FindAtlasForSprite(a), nullptr);
    EXPECT_EQ(Manager().FindAtlasForSprite(b), nullptr);
    EXPECT_EQ(Manager().FindAtlasForSprite(untagged), nullptr);
    ASSERT_NE(Manager().GetPendingSprites(EngineString("b")), nullptr);
    EXPECT_EQ(Manager().GetPendingSprites(EngineString("b"))->size(), 2u);
    Frame();
    // Tag b was queued first and by two sprites, yet it is asked for once and after a, since
    // requests go out sorted.
    EXPECT_EQ(AtlasRequests::Log(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Manager().GetPendingRequests().empty());
    // The sprites still wait, but their tags have been answered, so a second frame asks for
    // nothing.
    Frame();
    EXPECT_EQ(AtlasRequests::Log().size(), 2u);

    // The atlas arrives: both waiting sprites take it and its packed values.
    SpriteAtlas& atlas = MakeAtlas("packed", "b");
    SpriteAtlasRenderValues values;
    values.textureRect = Rectf(1, 2, 3, 4);
    values.downscaleMultiplier = 0.5f;
    values.settingsRaw = 7;
    // Neither sprite was given a key of its own, so both hold the same one and this single entry
    // serves a and b.
    atlas.GetRenderDataMap().insert(a.GetRenderDataKey(), values);
    ASSERT_NE(GetAtlasRenderData(atlas, b), nullptr);
    SpriteRenderDataKey other;
    other.second = 5;
    EXPECT_EQ(atlas.GetRenderDataMap().find(other), atlas.GetRenderDataMap().end());
    // Lowered here so that the check below shows attaching raised it again.
    a.GetWritableRenderData().isRefreshNeeded = false;
    Manager().Register(atlas.GetInstanceID());
    EXPECT_EQ(Manager().GetPendingSprites(EngineString("b")), nullptr);
    for (Sprite* sprite : {&a, &b})
    {
        EXPECT_EQ(sprite->GetSpriteAtlas(), atlas.GetInstanceID());
        EXPECT_EQ(sprite->GetRenderData().textureRect, Rectf(1, 2, 3, 4));
        EXPECT_EQ(sprite->GetRenderData().downscaleMultiplier, 0.5f);
        EXPECT_EQ(sprite->GetRenderData().settingsRaw, 7u);
        EXPECT_TRUE(sprite->GetRenderData().isRefreshNeeded);
    }
}

TEST_F(SpriteAtlasManagerTest, UnheardOrFailingRequestsLeaveTheTagsQueuedUntilANewTagArrives)
{
    Sprite& first = MakeSprite("first", Tags({"m"}));
    Manager().FindAtlasForSprite(first);
    AtlasRequests::NextAnswer() = AtlasRequests::Answer::kNotListened;
    {
        LogCapture log;
        Frame();
        EXPECT_EQ(log.CountMessage("SpriteAtlasManager.atlasRequested wasn't listened to while m requested."), 1u);
        // The failed pass lowered the request flag, so this frame neither asks nor warns again; m
        // itself stays listed.
        Frame();
        EXPECT_EQ(log.GetCount(), 1u);
    }
    EXPECT_EQ(AtlasRequests::Log(), std::vector<std::string>{"m"});
    EXPECT_EQ(Manager().GetPendingRequests().size(), 1u);

    // A new tag sends both again; an exception stops there with the prefix.
    AtlasRequests::NextAnswer() = AtlasRequests::Answer::kThrow;
    // k sorts before m and throws, so m is not reached in this pass: the record grows by k alone
    // and both tags stay listed.
    Sprite& second = MakeSprite("second", Tags({"k"}));
    Manager().FindAtlasForSprite(second);
    {
        LogCapture log;
        Frame();
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_NE(log.GetEntries()[0].message.find(
                      "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback."),
                  std::string::npos);
    }
    EXPECT_EQ(AtlasRequests::Log(), (std::vector<std::string>{"m", "k"}));
    EXPECT_EQ(Manager().GetPendingRequests().size(), 2u);

    AtlasRequests::NextAnswer() = AtlasRequests::Answer::kListened;
    Sprite& third = MakeSprite("third", Tags({"a"}));
    Manager().FindAtlasForSprite(third);
    Frame();
    // The entries are m from the first pass, k from the one that threw, then a, k and m from the
    // pass that was heard in full.
    EXPECT_EQ(AtlasRequests::Log(), (std::vector<std::string>{"m", "k", "a", "k", "m"}));
    EXPECT_TRUE(Manager().GetPendingRequests().empty());
}

TEST_F(SpriteAtlasManagerTest, DestroyedAtlasesArePurgedAndASpriteLooksItsAtlasUpWhenLoaded)
{
    Object* gone = Object::Produce(nullptr, SpriteAtlas::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    static_cast<SpriteAtlas*>(gone)->SetTag("t");
    // The manager keeps only the id, so destroying the atlas next leaves that id in the list of t.
    Manager().Register(gone->GetInstanceID());
    DestroySingleObject(gone);
    Sprite& sprite = MakeSprite("s", Tags({"t"}));
    // The dead id gives no atlas, so the sprite is queued and the purge flagged; the tag keeps its
    // list until the next frame.
    EXPECT_EQ(Manager().FindAtlasForSprite(sprite), nullptr);
    ASSERT_NE(Manager().GetAtlases(EngineString("t")), nullptr);
    Frame();
    EXPECT_EQ(Manager().GetAtlases(EngineString("t")), nullptr);

    SpriteAtlas& replacement = MakeAtlas("new", "t");
    Manager().Register(replacement.GetInstanceID());
    // Made after the atlas registered and never queued, so its atlas comes from the lookup at load
    // and not from a waiting list.
    Sprite& loaded = MakeSprite("loaded", Tags({"t"}));
    loaded.OnCreatedOrLoaded(0);
    EXPECT_EQ(loaded.GetSpriteAtlas(), replacement.GetInstanceID());
}
} // namespace
