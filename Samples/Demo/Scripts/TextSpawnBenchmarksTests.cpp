// The text spawners and floating numbers over real 3D and UI rich texts: where the spawners put
// their texts with the engine's generator, the font-size column down the view, and a floating
// number's countdown stepped through its coroutine: its rise, its fade over the last three counts
// and its restart.
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"
#include "Samples/Demo/Scripts/TextSpawnBenchmarks.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/BaseClasses/ComponentClassSets.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;
using Api::Vector3;

// Widens each character by itself, which is right for ASCII only: "12pt Text" becomes the same
// nine characters as UTF-16 units.
std::u16string Units(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Runs the scripts in the scene that the base fixture sets up and cleans up what they spawn.
// `Spawned` tracks objects from one call to the next, while the ladder test keeps its rows in
// `m_Rows`, since those carry no script to search for.
class TextSpawnBenchmarksTest : public TextScriptTest
{
  protected:
    void SetUp() override
    {
        TextScriptTest::SetUp();
        // A fixed seed makes the positions and start counts the same on every run.
        GetGlobalRand().SetSeed(0);
        m_Camera = MainCamera();
    }
    // Every live object of the class spawned since the last call; the object it is on (and a
    // floating number's text object) is destroyed at the next call or after the test.
    template <class T> std::vector<T*> Spawned()
    {
        // An entry may already be gone when its turn comes, for instance a text object destroyed
        // along with the object above it, so each one is tested for life first.
        for (Api::GameObject* object : m_Spawned)
            if (Api::Object::op_Implicit(object))
                Api::Object::DestroyImmediate(object, false);
        m_Spawned.clear();
        std::vector<T*> found;
        // The tests assume no order in this result: where they check positions, they look for a
        // match among all the numbers found.
        TorvicArrayOf<T*>* all = Api::Object::FindObjectsOfType<T>();
        for (int32_t i = 0; i < TorvicArrayLength(all); ++i)
        {
            T* spawned = TorvicArrayAt(all, i);
            found.push_back(spawned);
            m_Spawned.push_back(spawned->get_gameObject());
            // Only `FloatingNumber` has a `textObject`; `if constexpr` drops this push for other
            // classes, so that `Spawned<QLR_WorldText>` compiles.
            if constexpr (std::is_same_v<T, FloatingNumber>)
                m_Spawned.push_back(spawned->textObject);
        }
        return found;
    }
    void TearDown() override
    {
        // Called for its side effect: the batch tracked by the last call is destroyed while the
        // base fixture is still up, and the returned list is dropped.
        Spawned<FloatingNumber>();
        for (Api::GameObject* row : m_Rows)
            if (Api::Object::op_Implicit(row))
                Api::Object::DestroyImmediate(row, false);
        TextScriptTest::TearDown();
    }
    static Api::Object* Current(System::Collections::IEnumerator* routine)
    {
        // The cast checks nothing. Callers compare `klass` to learn which kind of wait was
        // yielded.
        return reinterpret_cast<Api::Object*>(
            TorvicCallVirtual<&System::Collections::IEnumerator::get_Current>(routine));
    }
    static bool Step(System::Collections::IEnumerator* routine)
    {
        return TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine);
    }

    Api::Camera* m_Camera = nullptr;
    std::vector<Api::GameObject*> m_Spawned;
    std::vector<Api::GameObject*> m_Rows;
};

TEST_F(TextSpawnBenchmarksTest, TheSpawnersScatterTheirTextsWithTheGeneratorsDrawsInOrder)
{
    struct Case
    {
        // The spawner's `spawnKind`, the count of numbers it should leave and the height they
        // stand at.
        int32_t kind;
        size_t texts;
        float height;
    };
    // Kind 7 stands for a kind the spawner doesn't know: it must create nothing and, by the check
    // after the replay, draw nothing either.
    const Case cases[] = {{0, 2, 0.25f}, {2, 2, 5.0f}, {7, 0, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Spawned<FloatingNumber>();
        auto* spawner = Script<FloatingNumberSpawner>("Spawner");
        // 12 is the count set by construction; it is then cut to 2, so that four draws cover a
        // whole run.
        EXPECT_EQ(spawner->spawnCount, 12);
        spawner->spawnKind = c.kind;
        spawner->spawnCount = 2;
        Wake(spawner);
        // The generator is copied by value before and after `Start`. The first copy lets the test
        // replay the same draws, the second tells where the spawner left off.
        const Rand before = GetGlobalRand();
        spawner->Start();
        const Rand after = GetGlobalRand();
        std::vector<FloatingNumber*> numbers = Spawned<FloatingNumber>();
        ASSERT_EQ(numbers.size(), c.texts);
        // Each spawn draws x then z; the floating numbers draw nothing before their start.
        GetGlobalRand() = before;
        for (size_t i = 0; i < numbers.size(); ++i)
        {
            // Separate declarators are evaluated left to right, so x takes the first draw and z
            // the second, as in the spawner. Swapping them would exchange the two coordinates.
            const float x = Api::Random::Range(-95.0f, 95.0f), z = Api::Random::Range(-95.0f, 95.0f);
            const Vector3 at = numbers[i]->get_transform()->get_position();
            bool drawn = false;
            for (FloatingNumber* number : numbers)
            {
                const Vector3 p = number->get_transform()->get_position();
                // Exact comparison works because the replay computes the very same floats from the
                // same generator state. Every number is tried, as the list need not be in spawn
                // order.
                drawn = drawn || (p.x == x && p.z == z);
            }
            EXPECT_TRUE(drawn) << "spawn " << i;
            EXPECT_EQ(at.y, c.height);
            // The number's own kind stays 0 for spawner kind 2 as well: a text on a canvas is
            // still a rich text to the countdown.
            EXPECT_EQ(numbers[i]->spawnKind, 0);
        }
        // Equal next values show that the replay and the spawner took the same number of draws.
        // `Rand(after)` is a temporary copy, so `after` itself isn't advanced and can be restored
        // on the next line.
        EXPECT_EQ(GetGlobalRand().Get(), Rand(after).Get()) << "two draws a spawn";
        GetGlobalRand() = after;
        for (FloatingNumber* number : numbers)
        {
            if (c.kind == 0)
            {
                auto* text = number->get_gameObject()->GetComponent<Quillo::QLR_WorldText>();
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(UnitsOf(text->get_text()), u"99");
                EXPECT_EQ(text->get_alignment(), 1026);
                EXPECT_EQ(text->get_fontSize(), 96.0f);
                EXPECT_FALSE(text->get_kerning());
                EXPECT_EQ(text->get_rectTransform()->get_pivot().y, 0.0f);
                EXPECT_EQ(text->get_color().b, 0.0f) << "yellow";
            }
            else
            {
                // For kind 2 the number sits on the canvas object itself, with the text on an
                // object below it, hence the search in children.
                auto* canvas = number->get_gameObject()->GetComponent<Api::Canvas>();
                ASSERT_NE(canvas, nullptr);
                EXPECT_EQ(canvas->get_worldCamera(), m_Camera);
                EXPECT_FLOAT_EQ(number->get_transform()->get_localScale().x, 0.1f);
                auto* text = number->get_gameObject()->GetComponentInChildren<Quillo::QLR_CanvasText>();
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(UnitsOf(text->get_text()), u"99");
                EXPECT_EQ(text->get_alignment(), 1026);
            }
            // The spawned object keeps its default name, and the number names its text object by
            // adding `kFloatingTextSuffix` to it.
            EXPECT_EQ(UnitsOf(number->textObject->get_name()), u"New Game Object Text");
        }
    }
    Spawned<FloatingNumber>();

    auto* stacked = Script<StackedTextSpawner>("Stacked");
    stacked->spawnCount = 3;
    Wake(stacked);
    const Rand before = GetGlobalRand();
    stacked->Start();
    // Drawing once from the live generator and once from a copy of its earlier state gives the
    // same value only if `Start` left the state alone.
    EXPECT_EQ(GetGlobalRand().Get(), Rand(before).Get()) << "no draws";
    // This finds every 3D rich text in the scene, so the count of 3 also relies on the cases above
    // having left none behind.
    const std::vector<Quillo::QLR_WorldText*> texts = Spawned<Quillo::QLR_WorldText>();
    ASSERT_EQ(texts.size(), 3u);
    for (Quillo::QLR_WorldText* text : texts)
    {
        const Vector3 at = text->get_transform()->get_position();
        EXPECT_EQ(at.x, 0.0f);
        EXPECT_EQ(at.z, 0.0f);
        EXPECT_EQ(text->get_alignment(), 514);
        EXPECT_EQ(UnitsOf(text->get_text()), u"Stacked Text");
        // Without a `FloatingNumber` the stacked texts neither count nor move.
        EXPECT_EQ(text->get_gameObject()->GetComponent<FloatingNumber>(), nullptr);
    }
}

TEST_F(TextSpawnBenchmarksTest, TheScatteredSpawnerPutsYellowNumbersHalfAMetreUpAsRichTextsOrTextMeshes)
{
    // The text-rendering module's table, as the player registers it: a text mesh brings its renderer.
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetTextRenderingModuleClassPairTable());
    // The component class sets are cleared whenever the table list changes, here and in the
    // destructor below, so that none built from the earlier list stays in use.
    ClearComponentClassSets();
    // The destructor undoes the registration even when a failed `ASSERT` returns early. `pop_back`
    // takes off the last table, so nothing may leave another one on the list in the meantime.
    struct Unregister
    {
        ~Unregister()
        {
            GetModuleRegistry().classTables.pop_back();
            ClearComponentClassSets();
        }
    } unregister;
    Api::Font* font = EngineFont();
    // Kind 5 is unknown, but unlike `FloatingNumberSpawner`, which then makes nothing, this
    // spawner falls back to text meshes.
    for (int32_t kind : {0, 1, 5})
    {
        SCOPED_TRACE(kind);
        auto* spawner = Script<ScatteredTextSpawner>("Scattered");
        EXPECT_EQ(spawner->spawnCount, 12);
        spawner->spawnKind = kind;
        spawner->spawnCount = 2;
        spawner->engineFont = font;
        Wake(spawner);
        const Rand before = GetGlobalRand();
        // An empty class name means that nothing was raised; an exception ends the test here
        // instead of showing up as a wrong count below.
        ASSERT_EQ(CorlibRaisedClassName([&] { spawner->Start(); }), "");
        // The numbers of the previous kind are still alive during `Start`. This call destroys them
        // before it searches, so the count of 2 covers the current kind alone.
        std::vector<FloatingNumber*> numbers = Spawned<FloatingNumber>();
        ASSERT_EQ(numbers.size(), 2u);
        // Spawn i draws its x then its z.
        GetGlobalRand() = before;
        for (FloatingNumber* number : numbers)
        {
            const float x = Api::Random::Range(-95.0f, 95.0f), z = Api::Random::Range(-95.0f, 95.0f);
            bool drawn = false;
            for (FloatingNumber* other : numbers)
            {
                const Vector3 p = other->get_transform()->get_position();
                drawn = drawn || (p.x == x && p.y == 0.5f && p.z == z);
            }
            EXPECT_TRUE(drawn);
            Api::GameObject* object = number->get_gameObject();
            if (kind == 0)
            {
                EXPECT_EQ(number->spawnKind, 0);
                auto* text = object->GetComponent<Quillo::QLR_WorldText>();
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(UnitsOf(text->get_text()), u"99");
                EXPECT_EQ(text->get_fontSize(), 96.0f);
                EXPECT_EQ(text->get_color().b, 0.0f) << "yellow";
                EXPECT_EQ(object->GetComponent<Api::TextMesh>(), nullptr);
            }
            else
            {
                EXPECT_EQ(number->spawnKind, 1) << "every other kind is a text mesh";
                // `m_CachedPtr` leads from the script-side object to the engine's own one, where
                // font, colour and mesh can be read directly.
                auto& native = *static_cast<GameObject*>(object->m_CachedPtr);
                auto* mesh = native.QueryComponent<TextRenderingPrivate::TextMesh>();
                ASSERT_NE(mesh, nullptr);
                EXPECT_EQ(mesh->GetFontOrDefault(), static_cast<TextRendering::Font*>(font->m_CachedPtr));
                EXPECT_EQ(std::string(mesh->GetText().c_str()), "99");
                EXPECT_EQ(mesh->GetColor().r, 255);
                EXPECT_EQ(mesh->GetColor().b, 0);
                auto* renderer = native.QueryComponent<MeshRenderer>();
                ASSERT_NE(renderer, nullptr) << "the text mesh brings its renderer";
                EXPECT_EQ(renderer->GetSharedMeshID(), mesh->GetMesh()->GetInstanceID()) << "it shows the text";
                EXPECT_EQ(object->GetComponent<Quillo::QLR_WorldText>(), nullptr);
            }
        }
    }
}

TEST_F(TextSpawnBenchmarksTest, TheLadderFillsTheViewTopDownUntilItsSizesOrTheViewRunOut)
{
    struct Case
    {
        const char* what;
        int32_t screenHeight, minSize, maxSize, step;
        // `objects` counts the rows found by name, `rows` those that also got a text. They differ
        // when the view fills up: the row that no longer fits exists as an object but stays
        // without a text.
        int32_t objects, rows;
    };
    // 12 + 16 + ... + 64 = 532 fits 600; in 200 the ninth row starts below 208 and stays empty.
    const Case cases[] = {
        {"the defaults", 600, 12, 64, 4, 14, 14},
        {"a short view", 200, 12, 64, 4, 9, 8},
        {"no sizes", 600, 64, 12, 4, 0, 0},
        {"a step that does not grow", 600, 12, 64, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Rows of the previous case have the same names, so they must go before the next `Start`,
        // or `Find` could return an old one.
        for (Api::GameObject* row : m_Rows)
            Api::Object::DestroyImmediate(row, false);
        m_Rows.clear();
        s_ScreenHeight = c.screenHeight;
        auto* ladder = Script<FontSizeLadder>("Ladder");
        EXPECT_EQ(ladder->maxFontSize, 64);
        ladder->minFontSize = c.minSize;
        ladder->maxFontSize = c.maxSize;
        ladder->fontSizeStep = c.step;
        Wake(ladder);
        ladder->Start();
        // The view's half height is half the screen height, which makes one world unit one pixel:
        // 300 for a 600 pixel screen. Font sizes can therefore be summed directly against the
        // screen height.
        EXPECT_EQ(static_cast<::Camera*>(m_Camera->m_CachedPtr)->GetOrthographicSize(),
                  static_cast<float>(c.screenHeight / 2));
        int32_t objects = 0;
        // The lookup advances by a fixed 4, not by `c.step`, so it also ends for the case with
        // step 0: it finds size 12, misses size 16 and stops.
        for (int32_t size = c.minSize; size <= c.maxSize; size += 4)
        {
            auto* row = Api::GameObject::Find(AppText(("Font Size " + std::to_string(size) + " Row").c_str()));
            if (row == nullptr)
                break;
            ++objects;
            m_Rows.push_back(row);
        }
        EXPECT_EQ(objects, c.objects);
        int32_t rows = 0;
        for (Api::GameObject* row : m_Rows)
            rows += row->GetComponent<Quillo::QLR_WorldText>() != nullptr ? 1 : 0;
        ASSERT_EQ(rows, c.rows);
        // A position check needs at least two rows to show the spacing; the cases with none or one
        // end here.
        if (c.rows < 2)
            continue;
        // The column starts at the top left of the view, each row below the sizes above it.
        const float half = static_cast<float>(c.screenHeight / 2);
        // At height 600 the column starts at y = 300 * 0.975 = 292.5, at height 200 at 97.5. The
        // left edge is x = -390 both times, because the screen height cancels out and leaves half
        // of the 800 pixel width.
        float top = half * 0.975f;
        const float left = -(800.0f / static_cast<float>(c.screenHeight)) * half * 0.975f;
        // Bounded by the rows with a text, so the empty ninth object of the short view is never
        // read.
        for (int32_t size = c.minSize, k = 0; k < c.rows; size += c.step, ++k)
        {
            auto* row = Api::GameObject::Find(AppText(("Font Size " + std::to_string(size) + " Row").c_str()));
            auto* text = row->GetComponent<Quillo::QLR_WorldText>();
            ASSERT_NE(text, nullptr) << size;
            const Vector3 at = text->get_transform()->get_position();
            EXPECT_FLOAT_EQ(at.x, left);
            EXPECT_FLOAT_EQ(at.y, top) << size;
            EXPECT_EQ(text->get_fontSize(), static_cast<float>(size));
            EXPECT_EQ(UnitsOf(text->get_text()), Units(std::to_string(size) + "pt Text"));
            EXPECT_TRUE(text->get_orthographic());
            // Each row moves the next one down by its own font size: at height 600 the tops are
            // 292.5, then 280.5 after size 12, then 264.5 after size 16.
            top -= static_cast<float>(size);
        }
    }
}

TEST_F(TextSpawnBenchmarksTest, AFloatingNumberCountsDownRisingAndFadesOverItsLastThreeCounts)
{
    auto* number = Script<FloatingNumber>("Number");
    Wake(number);
    number->Start();
    // The result isn't needed; the call puts the number and its text object on the list that
    // `TearDown` destroys.
    Spawned<FloatingNumber>();
    ASSERT_NE(number->richText, nullptr);
    const Vector3 start = number->textTransform->get_position();
    EXPECT_EQ(start.y, 15.0f) << "above its object";
    // One object seen two ways: as a `FloatingCountdown` to read its count and start count, and as
    // an enumerator to step it.
    auto* routine = reinterpret_cast<FloatingCountdown*>(number->StartRichCountdown());
    auto* steps = reinterpret_cast<System::Collections::IEnumerator*>(routine);

    // With a fixed frame time of 0.05 s the 2 s countdown takes about 40 steps.
    s_DeltaTime = 0.05f;
    // Taken before the first step, because the routine draws its start count when it is stepped,
    // not when it is created.
    const Rand before = GetGlobalRand();
    int32_t frames = 0;
    float fadeStart = -1.0f;
    while (Step(steps))
    {
        // Stops a countdown that never ends from hanging the test; the frame count check below
        // then fails.
        if (frames > 100)
            break;
        // Counting frames yield a wait for the end of the frame. The first other wait is the
        // pause, and leaving here keeps it as the current value for the checks below.
        if (Current(steps)->klass != TorvicClassOf<Api::WaitForEndOfFrame>())
            break;
        ++frames;
        const float elapsed = 0.05f * static_cast<float>(frames);
        // The text shows the count cut to a whole number: 4.7 reads "4".
        EXPECT_EQ(UnitsOf(number->richText->get_text()), Units(std::to_string(static_cast<int>(routine->count))));
        // The text climbs `startCount` units a second, beginning with the first step. With a start
        // count of 10 it is 0.5 up after one frame and 5 up after ten.
        EXPECT_NEAR(number->textTransform->get_position().y, start.y + routine->startCount * elapsed, 1e-3f);
        const float shownAlpha = number->richText->get_color().a * 255.0f;
        if (routine->count > 3.0f)
            EXPECT_EQ(shownAlpha, 255.0f) << frames;
        else if (fadeStart < 0.0f)
            fadeStart = elapsed;
    }
    // Two seconds of counting, then the pause.
    EXPECT_NEAR(static_cast<float>(frames) * 0.05f, 2.0f, 0.051f);
    EXPECT_LE(number->richText->get_color().a * 255.0f, 1.0f) << "faded out as the count reached 0";
    // The count loses `startCount` in 2 s, so the last three counts take 3 / `startCount` * 2 s.
    // From 12 it reaches 3 after 1.5 s and fades for 0.5 s. The tolerance is one frame plus
    // rounding.
    EXPECT_NEAR(2.0f - fadeStart, 3.0f / routine->startCount * 2.0f, 0.051f) << "the fade of the last three counts";
    auto* pause = reinterpret_cast<Api::WaitForSeconds*>(Current(steps));
    ASSERT_EQ(pause->klass, TorvicClassOf<Api::WaitForSeconds>());

    // The draws: the start count, then the pause.
    const Rand after = GetGlobalRand();
    GetGlobalRand() = before;
    EXPECT_EQ(routine->startCount, Api::Random::Range(5.0f, 20.0f));
    EXPECT_EQ(pause->seconds, Api::Random::Range(0.1f, 1.0f));
    // A look ahead at the draw the next countdown will make. Restoring `after` puts the generator
    // back in front of it, so the routine gets this same value.
    const float nextStart = Api::Random::Range(5.0f, 20.0f);
    GetGlobalRand() = after;

    // Back at the start, where the next countdown takes its first step at once.
    EXPECT_FALSE(Step(steps)) << "this countdown ends and a new one starts";
    // The height proves both the reset and the immediate restart: from a next start of 10 the text
    // stands 0.5 above the start, where a countdown not yet stepped would leave it at the start
    // itself.
    EXPECT_NEAR(number->textTransform->get_position().y, start.y + nextStart * 0.05f, 1e-4f);
}
} // namespace
