// The sprite animator on a laid-out UI text: which sprite each frame shows (read back from the
// texture coordinates it writes), the quad it writes, the frame-rate rules, one animation per
// character, and the tag that starts one. Each routine is stepped as the scheduler would, the test
// moving its clock on by whole seconds a frame, well past every frame time.
#include "Managed/Quillo/QLR_SpriteAnimator.h"

#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/Quillo/QLR_Sprite.h"
#include "Managed/Quillo/QuilloControlTestFixture.h"
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace QLR_SpriteAnimatorTests
{
namespace Api = Managed::VorunEngine;
using Managed::Quillo::QLR_CanvasText;
using Managed::Quillo::QLR_SpriteAnimationRoutine;
using Managed::Quillo::QLR_SpriteAnimator;
using Managed::Quillo::QLR_SpriteAsset;
namespace System = Managed::System;

// Lays out two characters and overwrites character 1's record and the sprite sheet with round
// numbers, so that the quad and texture coordinates can be worked out by hand.
class QLR_SpriteAnimatorTest : public LaidOutTextTest
{
  protected:
    void SetUp() override
    {
        LaidOutTextTest::SetUp();
        InstallQuilloTimeManager(Produce<TimeManager>());

        m_Animated = CanvasText();
        Lay(m_Animated, {u"ab"});
        // Character 1 draws the sprite: origin 30, baseline -5, scale 2, its quad at vertex 4.
        auto& record = Record(m_Animated, 1);
        record.origin = 30.0f;
        record.baseLine = -5.0f;
        record.scale = 2.0f;
        record.vertexIndex = 4;
        // Mesh 0 is the one that Shown and the tests read back through Buffers.
        record.materialReferenceIndex = 0;
        // Three 8 x 16 sprites side by side on a 32 x 16 sheet, each drawn at scale 0.5.
        m_Sprites = SpriteAssetOf("frames", {{"f0", 0xE000}, {"f1", 0xE001}, {"f2", 0xE002}});
        m_Sprites->m_SpriteSheet = Sheet();
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* sprite = m_Sprites->m_SpriteList->get_Item(i);
            // The left edges are at 0, 8 and 16 of 32 texels, so u is 0, 0.25 or 0.5. These are
            // exact in a float, which lets Shown compare with ==.
            sprite->x = 8.0f * static_cast<float>(i);
            sprite->y = 0.0f;
            sprite->width = 8.0f;
            sprite->height = 16.0f;
            sprite->xOffset = 1.0f;
            sprite->yOffset = 12.0f;
            sprite->scale = 0.5f;
        }
        // The first call adds the component to the text's object, and later calls return the same
        // one.
        m_Animator = m_Animated->GetSpriteAnimator();
    }
    void TearDown() override
    {
        // Components added after the fixture made its objects are not destroyed with them.
        for (Managed::Quillo::QLR_Text* text : {static_cast<Managed::Quillo::QLR_Text*>(m_Animated), m_Text})
            if (!Api::Object::op_Equality(text->cachedSpriteAnimator, nullptr))
                Api::Object::DestroyImmediate(text->cachedSpriteAnimator);
        // The animators are destroyed before this call, while the texts that cache them still
        // exist.
        LaidOutTextTest::TearDown();
        SetManagerPtrInContext(kTimeManager, nullptr);
    }
    Api::Texture2D* Sheet()
    {
        ::Texture2D& sheet = Produce<::Texture2D>();
        // EXPECT rather than ASSERT, because gtest's ASSERT returns without a value and this
        // function has to return one.
        EXPECT_TRUE(sheet.InitTexture(32, 16, kTexFormatRGBA32, 0));
        return WrapperOf<Api::Texture2D>(sheet);
    }
    // Makes the routine without DoSpriteAnimation, so the test holds it, steps it by hand and can
    // set its elapsedTime.
    QLR_SpriteAnimationRoutine* Routine(int32_t start, int32_t end, int32_t framerate)
    {
        return reinterpret_cast<QLR_SpriteAnimationRoutine*>(
            m_Animator->AnimateSprite(1, m_Sprites, start, end, framerate));
    }
    static bool Step(QLR_SpriteAnimationRoutine* routine)
    {
        // Goes through the interface method, the way a scheduler that knows only IEnumerator would
        // call it.
        return TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(
            reinterpret_cast<System::Collections::IEnumerator*>(routine));
    }
    // The sprite character 1 shows, from the left texture coordinate of its quad; -1 for none yet.
    int32_t Shown()
    {
        // Vertex 4 is the quad's bottom left and vertex 5 its top left. Sprite 0 has u = 0, which
        // a zeroed buffer would match too, so v = 1 at the top is also required.
        const float u = TorvicArrayAt(Buffers(m_Animated, 0).uvs0, 4).x;
        for (int32_t i = 0; i < 3; ++i)
            if (u == 0.25f * static_cast<float>(i) && TorvicArrayAt(Buffers(m_Animated, 0).uvs0, 5).y == 1.0f)
                return i;
        return -1;
    }

    QLR_CanvasText* m_Animated = nullptr;
    QLR_SpriteAsset* m_Sprites = nullptr;
    QLR_SpriteAnimator* m_Animator = nullptr;
};

TEST_F(QLR_SpriteAnimatorTest, FramesAdvanceAtTheRateAndWrapTheRange)
{
    const struct
    {
        const char* what;
        int32_t start, end, framerate;
        // One entry for each step of one second; -1 means the coordinates have not been written.
        std::vector<int32_t> shown;
    } cases[] = {
        {"forwards", 0, 2, 10, {0, 1, 2, 0, 1}},
        {"backwards: from the start it wraps to the end first", 0, 2, -10, {0, 2, 1, 0, 2}},
        {"an end at the sprite count is the last sprite", 1, 3, 4, {1, 2, 1, 2, 1}},
        {"a frame rate of 0 never changes the sprite", 0, 2, 0, {-1, -1, -1, -1, -1}},
        // A tag's rate past int32 reads as the smallest int32, whose magnitude only a float holds.
        {"the smallest frame rate runs backwards", 0, 2, INT32_MIN, {0, 2, 1, 0, 2}},
    };
    for (const auto& c : cases)
    {
        // The cases share one mesh. Without this reset, the last sprite of the case before would
        // still be there when the check for "nothing yet" runs.
        for (int32_t k = 4; k < 8; ++k)
            TorvicArrayAt(Buffers(m_Animated, 0).uvs0, k) = Api::Vector2{-1.0f, -1.0f};
        QLR_SpriteAnimationRoutine* routine = Routine(c.start, c.end, c.framerate);
        ASSERT_TRUE(Step(routine)) << "the first step only waits a frame: " << c.what;
        // The second step enters the animation, but no time has been added to its clock yet.
        ASSERT_TRUE(Step(routine));
        EXPECT_EQ(Shown(), -1) << "nothing before the frame time has passed: " << c.what;
        std::vector<int32_t> shown;
        for (size_t frame = 0; frame < c.shown.size(); ++frame)
        {
            // A frame of 1 s: longer than any of the frame times.
            routine->elapsedTime += 1.0f;
            // A step changes the sprite at most once. At 10 frames a second, 1 s is ten frame
            // times, yet the sprite moves on by one, as the time left over is dropped.
            ASSERT_TRUE(Step(routine)) << "an animation never ends by itself";
            shown.push_back(Shown());
        }
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

// s = ascender 80 / height 16 x scale 0.5 x character scale 2 = 5, from (30, -5).
TEST_F(QLR_SpriteAnimatorTest, TheQuadIsScaledFromTheFontAscenderAndTheSheetGivesTheCoordinates)
{
    // The range holds the single sprite 2, and a rate of 1 makes the frame time 1 s.
    QLR_SpriteAnimationRoutine* routine = Routine(2, 2, 1);
    Step(routine);
    Step(routine);
    // Assigned, not added, so that the delta time gathered in the two steps before cannot carry
    // the clock past exactly 1 s.
    routine->elapsedTime = 1.0f;
    Step(routine);
    EXPECT_EQ(Shown(), -1) << "a frame time only just reached is not yet passed";
    routine->elapsedTime = 1.5f;
    Step(routine);
    // Left 30 + 1 x 5 = 35, right 35 + 8 x 5 = 75, top -5 + 12 x 5 = 55, bottom 55 - 16 x 5 = -25.
    // The order is bottom left, top left, top right, bottom right.
    const Api::Vector3 vertices[] = {{35, -25, 0}, {35, 55, 0}, {75, 55, 0}, {75, -25, 0}};
    // Sprite 2 spans texels 16 to 24 of 32, so u runs from 0.5 to 0.75; it fills the sheet's
    // height, so v runs from 0 to 1.
    const Api::Vector2 coordinates[] = {{0.5f, 0}, {0.5f, 1}, {0.75f, 1}, {0.75f, 0}};
    for (int32_t k = 0; k < 4; ++k)
    {
        const Api::Vector3 v = TorvicArrayAt(Buffers(m_Animated, 0).vertices, 4 + k);
        const Api::Vector2 uv = TorvicArrayAt(Buffers(m_Animated, 0).uvs0, 4 + k);
        EXPECT_FLOAT_EQ(v.x, vertices[k].x) << k;
        EXPECT_FLOAT_EQ(v.y, vertices[k].y) << k;
        EXPECT_FLOAT_EQ(v.z, 0.0f) << k;
        EXPECT_FLOAT_EQ(uv.x, coordinates[k].x) << k;
        EXPECT_FLOAT_EQ(uv.y, coordinates[k].y) << k;
    }
    // The change sets the clock to 0 and the same step then adds the frame's delta, so neither the
    // 1.5 s nor the 0.5 s beyond the frame time is kept.
    EXPECT_FLOAT_EQ(routine->elapsedTime, Api::Time::get_deltaTime()) << "the clock restarts at each change";
    // Vertices 0 to 3 belong to the character before, so a quad written at the wrong offset would
    // show here.
    const Api::Vector3 first = TorvicArrayAt(Buffers(m_Animated, 0).vertices, 0);
    EXPECT_FLOAT_EQ(first.x, 0.0f) << "character 0's quad is untouched";
}

TEST_F(QLR_SpriteAnimatorTest, OneAnimationPerCharacterUntilAllStopAndNoTextEndsAtOnce)
{
    EXPECT_EQ(m_Animator->m_TextComponent, m_Animated) << "found on waking";
    EXPECT_EQ(m_Animated->GetSpriteAnimator(), m_Animator) << "added once, then cached";
    m_Animator->DoSpriteAnimation(1, m_Sprites, 0, 2, 10);
    m_Animator->DoSpriteAnimation(1, m_Sprites, 1, 2, 5);
    m_Animator->DoSpriteAnimation(0, m_Sprites, 0, 1, 5);
    // Three starts give two entries: the second start for character 1 adds none, while character 0
    // gets its own.
    EXPECT_EQ(m_Animator->m_Animations->get_Count(), 2);
    m_Animator->StopAllAnimations();
    EXPECT_EQ(m_Animator->m_Animations->get_Count(), 0);
    m_Animator->DoSpriteAnimation(1, m_Sprites, 0, 2, 10);
    EXPECT_EQ(m_Animator->m_Animations->get_Count(), 1) << "a stopped index starts again";

    // Cleared by hand after waking has set it. TearDown reaches the animator through the text's
    // cache, so leaving this null does not affect the cleanup.
    m_Animator->m_TextComponent = nullptr;
    EXPECT_FALSE(Step(Routine(0, 2, 10))) << "without a text the animation ends at its first step";
}

TEST_F(QLR_SpriteAnimatorTest, TheAnimationTagStartsAnAnimationOnlyWhileParsing)
{
    m_Sprites->material = MaterialOf("Sprite Material", {});
    m_Text->spriteAsset = m_Sprites;
    m_Text->currentSpriteAsset = m_Sprites;
    // The parser takes the running character count as the index of the character to animate, hence
    // key 3 below.
    m_Text->characterCount = 3;
    m_Text->isParsingText = false;
    // The tag is accepted in both passes; the flag decides only whether an animation starts.
    ASSERT_TRUE(Parse(u"<sprite anim=0,1,8>").accepted);
    EXPECT_TRUE(Api::Object::op_Equality(m_Text->cachedSpriteAnimator, nullptr)) << "a measuring pass starts nothing";
    m_Text->isParsingText = true;
    ASSERT_TRUE(Parse(u"<sprite anim=0,1,8>").accepted);
    ASSERT_FALSE(Api::Object::op_Equality(m_Text->cachedSpriteAnimator, nullptr));
    EXPECT_TRUE(m_Text->cachedSpriteAnimator->m_Animations->ContainsKey(3)) << "under the character's index";
    EXPECT_EQ(m_Text->cachedSpriteAnimator->m_Animations->get_Count(), 1);
}
} // namespace QLR_SpriteAnimatorTests
