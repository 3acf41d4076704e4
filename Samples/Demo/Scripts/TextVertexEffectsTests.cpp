// The vertex effects stepped through their coroutine objects on real 3D texts laid out by the
// package: the quads they compute from the engine's generator drawn in a fixed order, what they
// upload, how they follow text changes, and their waits.
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"
#include "Samples/Demo/Scripts/TextVertexEffects.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_EventHub.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Runtime/Math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;
using Api::Matrix4x4;
using Api::Quaternion;
using Api::Random;
using Api::Vector3;
using Quillo::QLR_TextInfo;

// Fixture whose tests drive an effect's coroutine by hand, with no player loop. The usual pattern
// is to copy the generator's state, take one Step, then let Replay rewind the generator and
// compute the expected quads from the same random numbers.
class TextVertexEffectsTest : public TextScriptTest
{
  public:
    void SetUp() override
    {
        // The seed is set after the base set-up, so numbers drawn there cannot shift the sequence
        // a test sees. The fixed seed also makes checks that depend on the draws, such as the
        // zooms not all being equal, come out the same on each run.
        TextScriptTest::SetUp();
        GetGlobalRand().SetSeed(0);
    }
    // The effect on a new object with a 3D text of the string, both awake.
    template <class E> E* OnText(const char16_t* shown)
    {
        E* effect = Script<E>("Effect Text");
        auto* object = effect->get_gameObject();
        auto* text = AddScript<Quillo::QLR_WorldText>(*static_cast<GameObject*>(object->m_CachedPtr));
        text->fontAsset = m_Font;
        text->sharedMaterial = m_Font->material;
        text->set_text(AppText(shown));
        // Waking comes last, so the effect's start-up messages run with the text already on its
        // object and its font, material and string set.
        Wake(effect);
        return effect;
    }
    // One step of the routine: the seconds it then waits.
    static float Step(System::Collections::IEnumerator* routine)
    {
        // The effects are endless, so a routine that reports its end fails the test here.
        EXPECT_TRUE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine));
        // The cast is unchecked: this helper is only for routines that yield a WaitForSeconds or
        // null.
        auto* wait = reinterpret_cast<Api::WaitForSeconds*>(
            TorvicCallVirtual<&System::Collections::IEnumerator::get_Current>(routine));
        // A null yield becomes -1, which no expected wait (0.05, 0.1 or 0.25) can equal.
        return wait == nullptr ? -1.0f : wait->seconds;
    }
    // Copies by value, so a later step that writes into the same managed array leaves the earlier
    // reading intact for comparison.
    static std::vector<Vector3> Copy(TorvicArrayOf<Vector3>* values)
    {
        std::vector<Vector3> copy;
        for (int32_t i = 0; i < static_cast<int32_t>(TorvicArrayLength(values)); ++i)
            copy.push_back(TorvicArrayAt(values, i));
        return copy;
    }
    // The tolerance is absolute, 0.0001 on each axis, and absorbs the rounding of the matrix
    // arithmetic.
    static void ExpectNear(Vector3 a, Vector3 b, const char* what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    }
    // Given two opposite corners of a quad this is its centre: (0, 0, 0) and (2, 4, 0) give (1, 2,
    // 0).
    static Vector3 Mid(Vector3 a, Vector3 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }
    static Vector3 Plus(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static Vector3 Minus(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    // Replays the draws of a step from the generator's state before it.
    template <class F> static void Replay(const Rand& before, F draws)
    {
        // The state after the step is kept, the generator is rewound, and the caller's draws run
        // again. If the next number from both states then agrees, the replay consumed as many
        // numbers as the step did.
        const Rand after = GetGlobalRand();
        GetGlobalRand() = before;
        draws();
        // Rand(after) is a temporary copy, so reading from it does not advance the saved state
        // that is restored below.
        EXPECT_EQ(GetGlobalRand().Get(), Rand(after).Get()) << "the step drew exactly these numbers";
        GetGlobalRand() = after;
    }
};

TEST_F(TextVertexEffectsTest, JitterMovesEachVisibleCharacterFromTheSnapshotWithDrawsInOrder)
{
    // Six characters counting the space and the line break, so the replay also has to skip
    // characters without a quad.
    auto* effect = OnText<TextJitterEffect>(u"ab a\nb");
    // Neither scale is 1, so an effect that ignored one of them would miss the expected quads.
    effect->offsetScale = 2.0f;
    effect->angleScale = 0.5f;
    System::Collections::IEnumerator* routine = effect->AnimateVertices();
    // Taken after the routine is created and before its first step, so the replay covers the draws
    // of that step alone.
    const Rand before = GetGlobalRand();
    ASSERT_EQ(Step(routine), 0.1f);
    QLR_TextInfo* layout = effect->text->get_textInfo();
    ASSERT_EQ(layout->characterCount, 6);
    // For this effect the cached mesh data holds the laid-out positions, while meshInfo holds the
    // moved ones.
    const std::vector<Vector3> laidOut = Copy(TorvicArrayAt(layout->cachedMeshInfo, 0).vertices);
    const std::vector<Vector3> moved = Copy(TorvicArrayAt(layout->meshInfo, 0).vertices);

    Replay(before,
           [&]
           {
               for (int32_t i = 0; i < layout->characterCount; ++i)
               {
                   const Quillo::QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, i);
                   if (!c.isVisible)
                       continue;
                   const int32_t v = c.vertexIndex;
                   // Vertices v and v + 2 are opposite corners of the quad. The centre's z is
                   // dropped, so only x and y are centred.
                   Vector3 mid = Mid(laidOut[v], laidOut[v + 2]);
                   mid.z = 0;
                   // The order is x, then y, then the angle below. Declarators in one declaration
                   // are evaluated left to right, which fixes the first two; as arguments of one
                   // call their order would be unspecified.
                   const float jx = Random::Range(-0.25f, 0.25f), jy = Random::Range(-0.25f, 0.25f);
                   // The factors 2 and 0.5 are the offsetScale and angleScale set above. A draw of
                   // 0.25 shifts by 0.5, and an angle draw of 5 turns by 2.5 degrees.
                   Matrix4x4 m = Matrix4x4::TRS({jx * 2, jy * 2, 0},
                                                Quaternion::Euler(0, 0, Random::Range(-5.0f, 5.0f) * 0.5f), {1, 1, 1});
                   for (int32_t k = 0; k < 4; ++k)
                       ExpectNear(moved[v + k], Plus(m.MultiplyPoint3x4(Minus(laidOut[v + k], mid)), mid), "quad");
               }
           });
    // The mesh holds what was uploaded; a second step starts again from the laid-out positions.
    const std::vector<Vector3> uploaded = Copy(TorvicArrayAt(layout->meshInfo, 0).mesh->get_vertices());
    for (size_t k = 0; k < moved.size() && k < uploaded.size(); ++k)
        ExpectNear(uploaded[k], moved[k], "uploaded");
    ASSERT_EQ(Step(routine), 0.1f);
    const std::vector<Vector3> again = Copy(TorvicArrayAt(layout->cachedMeshInfo, 0).vertices);
    // If a step wrote its result back into the snapshot, the jitter would add up from step to step
    // and the characters would drift away.
    for (size_t k = 0; k < laidOut.size(); ++k)
        ExpectNear(again[k], laidOut[k], "snapshot kept");
}

TEST_F(TextVertexEffectsTest, TheShakesOffsetByOnesAndUploadTheirCopiesWithUnownedSlotsZero)
{
    // One shake effect: how to start it, where it should put a corner, and the range of its scale
    // draw. The test body is shared because both effects draw in the same order, one turn for a
    // line and then one scale for each visible character.
    struct Case
    {
        const char* effect;
        // Returns the routine and hands the text's layout back through the reference. Only the
        // pointer is taken at this point; its contents are read after the step.
        std::function<System::Collections::IEnumerator*(TextVertexEffectsTest&, QLR_TextInfo*&)> start;
        // The expected quad from the laid-out one, drawing as the effect does.
        std::function<Vector3(Vector3 p, Vector3 charMid, Vector3 lineCentre, Quaternion turn, float s)> place;
        float low, high;
    };
    const std::vector<Case> cases = {
        {"line shake",
         [](TextVertexEffectsTest& t, QLR_TextInfo*& layout)
         {
             // Two lines, so that two turns are drawn, and a space, so that a character inside a
             // line is skipped.
             auto* e = t.OnText<TextLineShakeEffect>(u"ab a\nba");
             System::Collections::IEnumerator* r = e->AnimateVertices();
             layout = e->text->get_textInfo();
             return r;
         },
         [](Vector3 p, Vector3, Vector3 centre, Quaternion turn, float s) {
             // Scale and turn are both about the line's centre. With s = 1 and no turn, a corner
             // (4, 1, 0) about the centre (3, 1, 0) goes to (1, 0, 0), then (2, 1, 1), and ends at
             // (5, 2, 1).
             return Plus(Matrix4x4::TRS({1, 1, 1}, turn, {s, s, s}).MultiplyPoint3x4(Minus(p, centre)), centre);
         },
         0.994f, 1.006f},
        {"character shake",
         [](TextVertexEffectsTest& t, QLR_TextInfo*& layout)
         {
             auto* e = t.OnText<TextCharacterShakeEffect>(u"ab a\nba");
             System::Collections::IEnumerator* r = e->AnimateVertices();
             layout = e->text->get_textInfo();
             return r;
         },
         [](Vector3 p, Vector3 mid, Vector3 centre, Quaternion turn, float s)
         {
             // Two stages: scale about the character's centre, then turn about the line's. Each
             // stage adds (1, 1, 1), so with s = 1 and no turn a corner p ends at p + (2, 2, 2),
             // and any turn also rotates the first shift.
             const Vector3 scaled = Plus(
                 Matrix4x4::TRS({1, 1, 1}, Quaternion::get_identity(), {s, s, s}).MultiplyPoint3x4(Minus(p, mid)), mid);
             return Plus(Matrix4x4::TRS({1, 1, 1}, turn, {1, 1, 1}).MultiplyPoint3x4(Minus(scaled, centre)), centre);
         },
         0.95f, 1.05f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.effect);
        QLR_TextInfo* layout = nullptr;
        System::Collections::IEnumerator* routine = c.start(*this, layout);
        const Rand before = GetGlobalRand();
        ASSERT_EQ(Step(routine), 0.1f);
        // Unlike the jitter, these effects leave meshInfo as laid out, so the original positions
        // can still be read after the step. The moved ones are found only in the mesh.
        const std::vector<Vector3> laidOut = Copy(TorvicArrayAt(layout->meshInfo, 0).vertices);
        const std::vector<Vector3> uploaded = Copy(TorvicArrayAt(layout->meshInfo, 0).mesh->get_vertices());
        ASSERT_EQ(uploaded.size(), laidOut.size());
        // Marks the vertices that belong to a visible character; the remaining ones are checked
        // for zero after the replay.
        std::vector<bool> owned(laidOut.size(), false);
        Replay(before,
               [&]
               {
                   for (int32_t l = 0; l < layout->lineCount; ++l)
                   {
                       const Quillo::QLR_LineInfo& line = TorvicArrayAt(layout->lineInfo, l);
                       // The line's centre lies midway between its first character's bottom left
                       // and its last character's top right.
                       const Vector3 centre =
                           Mid(TorvicArrayAt(layout->characterInfo, line.firstCharacterIndex).bottomLeft,
                               TorvicArrayAt(layout->characterInfo, line.lastCharacterIndex).topRight);
                       // Drawn once for each line and before the scales of its characters. Moving
                       // it into the inner loop, or after it, would pair every later number with
                       // the wrong use.
                       const Quaternion turn = Quaternion::Euler(0, 0, Random::Range(-0.25f, 0.25f));
                       // The line's last character index is inclusive.
                       for (int32_t j = line.firstCharacterIndex; j <= line.lastCharacterIndex; ++j)
                       {
                           const Quillo::QLR_CharacterInfo& ch = TorvicArrayAt(layout->characterInfo, j);
                           if (!ch.isVisible)
                               continue;
                           const int32_t v = ch.vertexIndex;
                           // The exact comparison works because low was initialised from the same
                           // float literal; it picks the range that belongs to the case.
                           const float s =
                               c.low == 0.994f ? Random::Range(0.994f, 1.006f) : Random::Range(0.95f, 1.05f);
                           EXPECT_TRUE(s >= c.low && s <= c.high);
                           const Vector3 mid = Mid(laidOut[v], laidOut[v + 2]);
                           for (int32_t k = 0; k < 4; ++k)
                           {
                               owned[v + k] = true;
                               ExpectNear(uploaded[v + k], c.place(laidOut[v + k], mid, centre, turn, s), "quad");
                           }
                       }
                   }
               });
        for (size_t k = 0; k < owned.size(); ++k)
            if (!owned[k])
                ExpectNear(uploaded[k], Vector3{0, 0, 0}, "unowned slot");
        // The laid-out positions are never written.
        const std::vector<Vector3> after = Copy(TorvicArrayAt(layout->meshInfo, 0).vertices);
        for (size_t k = 0; k < after.size(); ++k)
            ExpectNear(after[k], laidOut[k], "layout kept");
    }
}

TEST_F(TextVertexEffectsTest, ZoomDrawsTheQuadsInAscendingZoomOrder)
{
    // Six letters and a space: seven characters but six quads, which is the count the loop below
    // reads.
    auto* effect = OnText<TextZoomEffect>(u"abab ba");
    System::Collections::IEnumerator* routine = effect->AnimateVertices();
    QLR_TextInfo* layout = effect->text->get_textInfo();
    // Repeated with fresh draws, so the order has to be re-established at each step and not just
    // on the first.
    for (int step = 0; step < 3; ++step)
    {
        ASSERT_EQ(Step(routine), 0.1f);
        // The zoom leaves its reordered quads in meshInfo, so quad q here is the q-th one drawn
        // and not the q-th character.
        const Quillo::QLR_MeshInfo& record = TorvicArrayAt(layout->meshInfo, 0);
        // The glyphs share one height, so each quad's height is its zoom: ascending, the most
        // zoomed last, and within [1, 1.5] of the laid-out height.
        std::vector<float> heights;
        for (int32_t q = 0; q < 6; ++q)
        {
            // Opposite corners of quad q, so their difference in y is its height. Quad 5 uses
            // vertices 20 and 22.
            const Vector3 a = TorvicArrayAt(record.vertices, 4 * q), b = TorvicArrayAt(record.vertices, 4 * q + 2);
            heights.push_back(std::abs(b.y - a.y));
        }
        const Quillo::QLR_CharacterInfo& first = TorvicArrayAt(layout->characterInfo, 0);
        // The unzoomed height comes from the character record, because the step has overwritten
        // the vertices.
        const float laidOut = first.topRight.y - first.bottomLeft.y;
        EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end())) << "step " << step;
        // Strict, since six equal heights would also count as sorted.
        EXPECT_LT(heights.front(), heights.back());
        // The factors 0.999 and 1.001 leave room for rounding: a laid-out height of 10 allows 9.99
        // to 15.015.
        EXPECT_GE(heights.front(), laidOut * 0.999f);
        EXPECT_LE(heights.back(), laidOut * 1.5f * 1.001f);
    }
}

TEST_F(TextVertexEffectsTest, ColorCyclePaintsOneCharacterAStepAndSpacesCostAStep)
{
    auto* effect = OnText<TextColorCycleEffect>(u"ab ba");
    System::Collections::IEnumerator* routine = effect->AnimateVertices();
    // The colour cycle paints the text as laid out; it does not rebuild it itself.
    TorvicCallVirtual<static_cast<void (Quillo::QLR_Text::*)()>(&Quillo::QLR_Text::UpdateMeshNow)>(effect->text);
    QLR_TextInfo* layout = effect->text->get_textInfo();
    ASSERT_EQ(layout->characterCount, 5);
    // Six steps: the five characters (the space draws nothing), then the first again.
    for (int32_t step = 0; step < 6; ++step)
    {
        SCOPED_TRACE(step);
        // Step 5 gives 5 % 5 = 0, the wrap back to the first character.
        const int32_t i = step % 5;
        const Quillo::QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, i);
        EXPECT_EQ(c.isVisible, i != 2);
        const Rand before = GetGlobalRand();
        ASSERT_EQ(Step(routine), 0.05f);
        if (!c.isVisible)
        {
            EXPECT_EQ(GetGlobalRand().Get(), Rand(before).Get()) << "a space draws nothing";
            // The comparison above consumed a number, so the state is put back before the next
            // step.
            GetGlobalRand() = before;
            continue;
        }
        Replay(before,
               [&]
               {
                   // Red, green and blue are drawn in this order. The integer range excludes its
                   // upper end, so a channel lies between 0 and 254, which the check against 255
                   // below relies on.
                   const int32_t r = Random::Range(0, 255), g = Random::Range(0, 255), b = Random::Range(0, 255);
                   // Read back from the mesh, to tell colours that were uploaded from colours only
                   // written to the text's own array.
                   TorvicArrayOf<Api::Color32>* mesh = TorvicArrayAt(layout->meshInfo, 0).mesh->get_colorBytes();
                   for (int32_t k = 0; k < 4; ++k)
                   {
                       const Api::Color32 col =
                           TorvicArrayAt(TorvicArrayAt(layout->meshInfo, 0).colors32, c.vertexIndex + k);
                       EXPECT_EQ(col.r, r);
                       EXPECT_EQ(col.g, g);
                       EXPECT_EQ(col.b, b);
                       EXPECT_EQ(col.a, 255);
                       EXPECT_LT(std::max({col.r, col.g, col.b}), 255);
                       EXPECT_EQ(TorvicArrayAt(mesh, c.vertexIndex + k).r, r) << "colours uploaded";
                   }
               });
    }
}

TEST_F(TextVertexEffectsTest, ColorCycleWrapsItsCharacterByTheNewCountOfAShorterText)
{
    auto* effect = OnText<TextColorCycleEffect>(u"ababa");
    System::Collections::IEnumerator* routine = effect->AnimateVertices();
    auto rebuild = [&]
    { TorvicCallVirtual<static_cast<void (Quillo::QLR_Text::*)()>(&Quillo::QLR_Text::UpdateMeshNow)>(effect->text); };
    rebuild();
    // Four steps paint characters 0 to 3 and leave the routine about to paint character 4.
    for (int step = 0; step < 4; ++step)
        ASSERT_EQ(Step(routine), 0.05f);
    // The next would be character 4; the text now has 3, so it is character 4 mod 3 = 1.
    effect->text->set_text(AppText("bab"));
    rebuild();
    QLR_TextInfo* layout = effect->text->get_textInfo();
    ASSERT_EQ(layout->characterCount, 3);
    const Quillo::QLR_CharacterInfo& second = TorvicArrayAt(layout->characterInfo, 1);
    // Fetched after the rebuild, so the array and the vertex index both belong to the new, shorter
    // layout.
    TorvicArrayOf<Api::Color32>* colours = TorvicArrayAt(layout->meshInfo, 0).colors32;
    // White first: a painted red channel is at most 254, so a value other than 255 proves that the
    // step reached this character.
    for (int32_t k = 0; k < 4; ++k)
        TorvicArrayAt(colours, second.vertexIndex + k) = Api::Color32{255, 255, 255, 255};
    ASSERT_EQ(Step(routine), 0.05f);
    EXPECT_NE(TorvicArrayAt(colours, second.vertexIndex).r, 255) << "character 1 painted";
    EXPECT_EQ(TorvicArrayAt(colours, second.vertexIndex).a, 255);
}

TEST_F(TextVertexEffectsTest, AnEmptyTextIsCheckedAgainLaterAndOtherTextsChangesAreIgnored)
{
    auto* jitter = OnText<TextJitterEffect>(u"");
    auto* zoom = OnText<TextZoomEffect>(u"");
    auto* cycle = OnText<TextColorCycleEffect>(u"");
    for (System::Collections::IEnumerator* routine :
         {jitter->AnimateVertices(), zoom->AnimateVertices(), cycle->AnimateVertices()})
    {
        const Rand before = GetGlobalRand();
        EXPECT_EQ(Step(routine), 0.25f);
        // The second step shows that the routine goes on waiting while the text stays empty.
        EXPECT_EQ(Step(routine), 0.25f);
        EXPECT_EQ(GetGlobalRand().Get(), Rand(before).Get()) << "nothing drawn";
        // Undoes the number that the comparison itself consumed.
        GetGlobalRand() = before;
    }
    // The package's notification for another text changes nothing; for its own it marks.
    jitter->textChanged = false;
    Quillo::QLR_EventHub::RaiseTextChanged(zoom->text);
    EXPECT_FALSE(jitter->textChanged);
    Quillo::QLR_EventHub::RaiseTextChanged(jitter->text);
    EXPECT_TRUE(jitter->textChanged);
    // Disabled, it hears nothing.
    jitter->textChanged = false;
    jitter->set_enabled(false);
    Quillo::QLR_EventHub::RaiseTextChanged(jitter->text);
    EXPECT_FALSE(jitter->textChanged);

    // The coroutine protocol: no reset, and disposing ends it.
    System::Collections::IEnumerator* routine = zoom->AnimateVertices();
    bool raised = false;
    try
    {
        TorvicCallVirtual<&System::Collections::IEnumerator::Reset>(routine);
    }
    catch (const TorvicManagedException& e)
    {
        // An exception of another type leaves the flag false, and the check below fails.
        raised = e.IsInstanceOf(TorvicClassOf<System::NotSupportedException>());
    }
    EXPECT_TRUE(raised);
    TorvicCallVirtual<&System::IDisposable::Dispose>(reinterpret_cast<System::IDisposable*>(routine));
    // The routine would otherwise go on for ever, so a false answer here can only come from the
    // disposal.
    EXPECT_FALSE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine));
}
} // namespace
