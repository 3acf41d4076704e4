// The entry points: the kind, mode and easing they launch with, the Transform copy, the colour
// forms on children and the forms that set the object to given values first.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/PluginScripts/TweenEngineTestFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace TweenTests
{
namespace TweenEngineEntriesTests
{
using Hashtable = System::Collections::Hashtable;
using Api::Vector3;
using TableForm = void (*)(Api::GameObject*, Hashtable*);

// A launch leaves two traces that these helpers read: a component on the target, the newest one
// last, and a table in the registry, the newest one first. A test that launches twice therefore
// finds the later tween at components.back() and at registry index 0, and the earlier table has
// moved on to index 1.
class TweenEntriesTest : public TweenEngineTest
{
  protected:
    // The items alternate key and value, so their count has to be even for a complete table. Hash
    // also converts some values on the way: an integer given for a start value or a loudness is
    // read back below as a float.
    Hashtable* Table(std::initializer_list<System::Object*> items) { return TweenEngine::Hash(Items(items)); }
    // Call this after a launch that attached something: back() on an empty vector is undefined.
    // The cast is unchecked too, so the last component added must be a tween; in the sound test
    // the audio source is added first for that reason.
    TweenEngine* Newest(FakeObject& target) { return reinterpret_cast<TweenEngine*>(target.components.back()); }
    // Index 0 is the latest launch, which is why most tests read it straight after calling an
    // entry.
    Hashtable* Registered(int32_t index) { return TweenEngine::registry->get_Item(index); }
    // A tween whose kind or mode was left null shows up as "(none)" in a failed comparison instead
    // of reaching the string conversion.
    static std::string TextOf(TorvicString* text) { return text == nullptr ? "(none)" : TorvicStringToUtf8(text); }
    template <class T> static T Unboxed(System::Object* value)
    {
        // The payload is read as T with no check of the boxed class, so T must be exactly what the
        // table holds. Asking for a float where an int is boxed would reinterpret its bits rather
        // than convert it.
        return *static_cast<T*>(torvic_object_unbox(reinterpret_cast<TorvicObject*>(value)));
    }
};

// Each entry writes its own kind and mode over the caller's, and its own easing rule.
TEST_F(TweenEntriesTest, KindModeAndEasingOfEachEntry)
{
    struct Row
    {
        const char* what;
        TableForm entry;
        // Decides whether the table carries an easing of its own. Pairs of rows with and without
        // it tell a forced easing from one that is filled in when absent.
        bool givenEasing;
        const char* kind;
        const char* mode;
        int32_t easing;
    };
    // What the tween's easing field holds once the text "SineIn" has been read from the table.
    constexpr int32_t kSineIn = 14;
    // Three easing rules appear here. The kicks end at 32 even when SineIn is given, sound toward
    // gives 21 but yields to a given 14, and the one-shot without an easing ends at 16, a value
    // its entry did not write into the table.
    const Row rows[] = {
        {"travel additive over a face kind", &TweenEngine::TravelAdditive, true, "travel", "additive", kSineIn},
        {"travel relative", &TweenEngine::TravelRelative, true, "travel", "relative", kSineIn},
        {"resize relative", &TweenEngine::ResizeRelative, true, "resize", "relative", kSineIn},
        {"turn additive", &TweenEngine::TurnAdditive, true, "turn", "additive", kSineIn},
        {"jitter resize keeps the easing", &TweenEngine::JitterResize, true, "jitter", "resize", kSineIn},
        {"kick resize forces 32", &TweenEngine::KickResize, true, "kick", "resize", 32},
        {"kick location forces 32", &TweenEngine::KickLocation, false, "kick", "location", 32},
        {"kick orientation forces 32", &TweenEngine::KickOrientation, true, "kick", "orientation", 32},
        {"sound toward adds 21", &TweenEngine::SoundTo, false, "sound", "toward", 21},
        {"sound toward keeps a given easing", &TweenEngine::SoundTo, true, "sound", "toward", kSineIn},
        {"tint toward adds 21", &TweenEngine::TintTo, false, "tint", "toward", 21},
        {"one-shot takes the class default", &TweenEngine::SoundOneShot, false, "oneshot", "face", 16},
    };
    for (const Row& row : rows)
    {
        FakeObject& target = MakeObject();
        // Both values are wrong for most rows on purpose, so a matching result proves the entry
        // replaced them. The one-shot row is different: it expects the mode "face", the very value
        // placed here, and so shows no replacement of the mode.
        Hashtable* table = Table({Key("Kind"), Key("face"), Key("mode"), Key("face")});
        // Added after Hash has run and as text, so the tween itself has to turn the name into its
        // number.
        if (row.givenEasing)
            table->set_Item(Key("easing"), Key("SineIn"));
        row.entry(target.gameObject, table);
        TweenEngine* tween = Newest(target);
        EXPECT_EQ(TextOf(tween->kind), row.kind) << row.what;
        EXPECT_EQ(TextOf(tween->mode), row.mode) << row.what;
        EXPECT_EQ(tween->easing, row.easing) << row.what;
    }
}

TEST_F(TweenEntriesTest, ShortFormsWriteOnlyTheirPairs)
{
    FakeObject& target = MakeObject();
    TweenEngine::SoundOneShot(target.gameObject, nullptr, 0.5f);
    Hashtable* oneShot = Registered(0);
    // The delay travels as a float under its own key. The two absences checked next matter because
    // a pair written here would take the place of the tween's own default for it.
    EXPECT_FLOAT_EQ(Unboxed<float>(oneShot->get_Item(Key("startdelay"))), 0.5f);
    EXPECT_FALSE(oneShot->Contains(Key("duration")));
    EXPECT_FALSE(oneShot->Contains(Key("easing")));

    // Prime: a relative travel by nothing in no time still registers and attaches.
    TweenEngine::Prime(target.gameObject);
    // The one-shot is still registered because no frame has run since, so the primed tween makes
    // two.
    EXPECT_EQ(TweenEngine::registry->get_Count(), 2);
    Hashtable* primed = Registered(0);
    ExpectAt(Unboxed<Vector3>(primed->get_Item(Key("magnitude"))), {0, 0, 0}, "primed amount");
    EXPECT_FLOAT_EQ(Unboxed<float>(primed->get_Item(Key("duration"))), 0.0f);
    EXPECT_EQ(TextOf(Newest(target)->mode), "relative");
    // Both tweens sit on the same object: a second launch adds a component and does not reuse the
    // first.
    EXPECT_EQ(target.components.size(), 2u);
}

// The Transform under the entry's key is read at the call; a rect transform is left in place.
TEST_F(TweenEntriesTest, TransformCopyIsFrozenForTheExactClassOnly)
{
    FakeObject& goal = MakeObject({4, 5, 6});
    goal.localScale = {2, 2, 2};
    FakeObject& mover = MakeObject();
    TweenEngine::TravelTo(mover.gameObject,
                          Table({Key("location"), reinterpret_cast<System::Object*>(goal.transform)}));
    // Moving the goal after the launch separates a copy from a live reference. The table must
    // still say (4, 5, 6), where the goal stood when TravelTo was called.
    goal.position = {9, 9, 9};
    Hashtable* copied = Registered(0);
    ExpectAt(Unboxed<Vector3>(copied->get_Item(Key("location"))), {4, 5, 6}, "location");
    // Only a location was asked for, yet the copy brings the goal's scale and orientation along
    // under their own keys.
    ExpectAt(Unboxed<Vector3>(copied->get_Item(Key("resize"))), {2, 2, 2}, "resize");
    EXPECT_TRUE(copied->Contains(Key("orientation")));

    FakeObject& rect = MakeObject({1, 1, 1});
    auto* rectTransform = NewManaged<Api::RectTransform>();
    // The fake finds an object by its transform pointer, so the rect transform has to be
    // registered in place of the old one before a binding can resolve it.
    ReplaceTransform(rect, rectTransform);
    FakeObject& other = MakeObject();
    TweenEngine::TravelTo(other.gameObject, Table({Key("location"), reinterpret_cast<System::Object*>(rectTransform)}));
    // Compared by pointer: the value under the key is the same managed object, not a vector read
    // from it. A class derived from Transform does not pass the exact test, so no orientation was
    // added either.
    EXPECT_EQ(Registered(0)->get_Item(Key("location")), reinterpret_cast<System::Object*>(rectTransform));
    EXPECT_FALSE(Registered(0)->Contains(Key("orientation")));

    // FaceTo keeps the Transform under lookpoint and adds location and orientation.
    FakeObject& face = MakeObject();
    TweenEngine::FaceTo(face.gameObject, Table({Key("lookpoint"), reinterpret_cast<System::Object*>(goal.transform)}));
    EXPECT_EQ(Registered(0)->get_Item(Key("lookpoint")), reinterpret_cast<System::Object*>(goal.transform));
    // The goal now stands at (9, 9, 9), and this launch reads it afresh; the values frozen by the
    // earlier TravelTo have no part in it.
    ExpectAt(Unboxed<Vector3>(Registered(0)->get_Item(Key("location"))), {9, 9, 9}, "face location");
    EXPECT_FALSE(Registered(0)->Contains(Key("resize")));

    // A none under the key fails its class test before anything is launched.
    FakeObject& none = MakeObject();
    EXPECT_EQ(CoreModuleValueTests::ThrownClass(
                  [&] {
                      TweenEngine::ResizeTo(none.gameObject, Table({Key("resize"), nullptr}));
                  }),
              "NullReferenceException");
    // The throw comes before AddComponent, so a failed call leaves no half-launched tween on the
    // object.
    EXPECT_TRUE(none.components.empty());
}

// Children first, each on its own copy marked as a child's, callbacks from the parent only.
TEST_F(TweenEntriesTest, TintToReachesEveryChildFirst)
{
    FakeObject& parent = MakeObject();
    FakeObject& first = MakeObject();
    FakeObject& second = MakeObject();
    parent.children = {&first, &second};
    TweenEngine::TintTo(parent.gameObject, Table({Key("opacity"), Box(0.0f), Key("onfinish"), Key("Done")}));
    // An ASSERT, because the next lines index the registry up to 2 and would fail confusingly on a
    // shorter one.
    ASSERT_EQ(TweenEngine::registry->get_Count(), 3);
    // Reading from newest to oldest gives parent, second, first, which means the launches ran
    // first, second, parent.
    EXPECT_EQ(Registered(0)->get_Item(Key("object")), reinterpret_cast<System::Object*>(parent.gameObject));
    EXPECT_EQ(Registered(1)->get_Item(Key("object")), reinterpret_cast<System::Object*>(second.gameObject));
    EXPECT_EQ(Registered(2)->get_Item(Key("object")), reinterpret_cast<System::Object*>(first.gameObject));
    EXPECT_FALSE(Registered(0)->Contains(Key("childcopy")));
    EXPECT_TRUE(Registered(1)->Contains(Key("childcopy")));
    EXPECT_TRUE(Registered(2)->Contains(Key("childcopy")));

    FakeObject& alone = MakeObject();
    alone.children = {&first};
    // With the flag false the child gets nothing: three tables from before plus one for the object
    // itself make four.
    TweenEngine::TintTo(alone.gameObject, Table({Key("withchildren"), Box(false)}));
    EXPECT_EQ(TweenEngine::registry->get_Count(), 4);
}

TEST_F(TweenEntriesTest, FromValuesSetTheObjectAndTweenBack)
{
    FakeObject& mover = MakeObject();
    Hashtable* caller = Table({Key("location"), Box(Vector3{1, 2, 3})});
    TweenEngine::TravelFrom(mover.gameObject, caller);
    ExpectAt(mover.position, {1, 2, 3}, "placed at once");
    ExpectAt(Unboxed<Vector3>(Registered(0)->get_Item(Key("location"))), {0, 0, 0}, "end");
    // The caller's table still holds the start value, so the swap of start and end happens on the
    // entry's own copy and the same table can be used for another launch.
    ExpectAt(Unboxed<Vector3>(caller->get_Item(Key("location"))), {1, 2, 3}, "caller's table");

    FakeObject& axis = MakeObject({1, 1, 1});
    // One axis replaces one component and the rest come from where the object stands: (1, 1, 1)
    // with y set to 5 gives (1, 5, 1). The integer is accepted in place of a float.
    TweenEngine::TravelFrom(axis.gameObject, Table({Key("yaxis"), Box(5)}));
    ExpectAt(axis.position, {1, 5, 1}, "one axis");

    const Vector3 a{1, 0, 0};
    const Vector3 b{2, 0, 0};
    struct Row
    {
        const char* what;
        Vector3 at;
        std::vector<Vector3> expected;
    };
    // The path has to end where the object stood. From (5, 5, 5) that point is added to a and b,
    // which gives three points; an object already at b adds nothing, and the path stays at two.
    const Row rows[] = {
        {"the end appended", {5, 5, 5}, {a, b, {5, 5, 5}}},
        {"already at the end", b, {a, b}},
    };
    for (const Row& row : rows)
    {
        FakeObject& walker = MakeObject(row.at);
        auto* points = System::Collections::Generic::TorvicNewArrayOf<Vector3>(2);
        TorvicArrayAt(points, 0) = a;
        TorvicArrayAt(points, 1) = b;
        TweenEngine::TravelFrom(walker.gameObject,
                                Table({Key("waypoints"), reinterpret_cast<System::Object*>(points)}));
        auto* stored = reinterpret_cast<TorvicArrayOf<Vector3>*>(Registered(0)->get_Item(Key("waypoints")));
        // Stops before the loop below can read past the end of a stored path that came out too
        // short.
        ASSERT_EQ(TorvicArrayLength(stored), static_cast<int32_t>(row.expected.size())) << row.what;
        for (size_t i = 0; i < row.expected.size(); ++i)
            ExpectAt(TorvicArrayAt(stored, static_cast<int32_t>(i)), row.expected[i], row.what);
        ExpectAt(walker.position, a, row.what);
        // The longer path lives in a new array; the one the caller passed keeps its two points.
        EXPECT_EQ(TorvicArrayLength(points), 2) << row.what;
    }

    FakeObject& sized = MakeObject();
    TweenEngine::ResizeFrom(sized.gameObject, Table({Key("zaxis"), Box(2)}));
    ExpectAt(sized.localScale, {1, 1, 2}, "scale at once");
    ExpectAt(Unboxed<Vector3>(Registered(0)->get_Item(Key("resize"))), {1, 1, 1}, "scale end");

    FakeObject& empty = MakeObject({3, 3, 3});
    auto* none = System::Collections::Generic::TorvicNewArrayOf<Vector3>(0);
    // The first point is where the object would be placed, so an empty path fails on reading it,
    // before the position is written.
    EXPECT_EQ(CoreModuleValueTests::ThrownClass(
                  [&] {
                      TweenEngine::TravelFrom(empty.gameObject,
                                              Table({Key("waypoints"), reinterpret_cast<System::Object*>(none)}));
                  }),
              "IndexOutOfRangeException");
    ExpectAt(empty.position, {3, 3, 3}, "untouched by an empty path");
}

// A value tween's mode follows the exact type of its start value.
TEST_F(TweenEntriesTest, ValueTweens)
{
    struct Row
    {
        const char* what;
        System::Object* start;
        const char* mode;
    };
    const Row rows[] = {
        {"an integer became a float", Box(0), "scalar"},
        {"a vector", Box(Vector3{}), "vectorthree"},
        {"a plane vector", Box(Api::Vector2{}), "vectortwo"},
        {"a colour", Box(Api::Color{}), "tint"},
    };
    for (const Row& row : rows)
    {
        FakeObject& target = MakeObject();
        // Start and end are the same value because only the choice of mode is under test, not the
        // movement between them.
        TweenEngine::AnimateValue(target.gameObject, Table({Key("onstep"), Key("Got"), Key("startvalue"), row.start,
                                                            Key("toward"), row.start}));
        // Checked first because Newest reads the last component, which needs at least one to
        // exist.
        ASSERT_EQ(target.components.size(), 1u) << row.what;
        EXPECT_EQ(TextOf(Newest(target)->mode), row.mode) << row.what;
        EXPECT_EQ(Newest(target)->easing, 21) << row.what;
    }
    FakeObject& bad = MakeObject();
    // Two refusals: text is a start type with no mode of its own, and the next table has no onstep
    // to receive the values. Both log one entry and attach nothing, which makes the two entries
    // counted below.
    TweenEngine::AnimateValue(
        bad.gameObject, Table({Key("onstep"), Key("Got"), Key("startvalue"), Key("text"), Key("toward"), Key("text")}));
    TweenEngine::AnimateValue(bad.gameObject, Table({Key("startvalue"), Box(1.0f), Key("toward"), Box(2.0f)}));
    EXPECT_TRUE(bad.components.empty());
    EXPECT_EQ(Logged().size(), 2u);
}
// Set at once to the given colour, then tweened back to the colour the object had.
TEST_F(TweenEntriesTest, TintFromAppliesTheStartAtOnce)
{
    FakeObject& lamp = MakeObject();
    lamp.hasLight = true;
    lamp.lightColor = {0.2f, 0.4f, 0.6f, 1.0f};
    // The fade value takes the place of the tint's own alpha: (1, 0, 0, 1) with a fade of 0.5 is
    // applied as (1, 0, 0, 0.5).
    TweenEngine::TintFrom(lamp.gameObject, Table({Key("tint"), Box(Api::Color{1, 0, 0, 1}), Key("fade"), Box(0.5f)}));
    EXPECT_FLOAT_EQ(lamp.lightColor.r, 1.0f);
    EXPECT_FLOAT_EQ(lamp.lightColor.g, 0.0f);
    EXPECT_FLOAT_EQ(lamp.lightColor.a, 0.5f);
    Hashtable* adopted = Newest(lamp)->args;
    // The way back carries its alpha inside the tint, here 1.0. A fade of 0.5 left in the table
    // would compete with it.
    EXPECT_FALSE(adopted->Contains(Key("fade")));
    const auto back = Unboxed<Api::Color>(adopted->get_Item(Key("tint")));
    EXPECT_FLOAT_EQ(back.g, 0.4f);
    EXPECT_FLOAT_EQ(back.a, 1.0f);

    // Neither renderer nor light: nothing applied, the way back is transparent black.
    FakeObject& bare = MakeObject();
    TweenEngine::FadeFromLevel(bare.gameObject, 0.5f, 1.0f);
    const auto none = Unboxed<Api::Color>(Newest(bare)->args->get_Item(Key("tint")));
    EXPECT_FLOAT_EQ(none.a, 0.0f);
    EXPECT_FALSE(Newest(bare)->args->Contains(Key("fade")));
}

TEST_F(TweenEntriesTest, SoundFromAndFaceFrom)
{
    FakeObject& speaker = MakeObject();
    auto* source =
        reinterpret_cast<Api::AudioSource*>(Calls::AddComponent(speaker.gameObject, Api::TypeOf<Api::AudioSource>()));
    // The fake keeps an audio source's state beside the component, keyed by its pointer, so the
    // test sets and reads it there.
    m_Engine.audio[source].volume = 0.8f;
    m_Engine.audio[source].pitch = 1.5f;
    TweenEngine::SoundFrom(speaker.gameObject, Table({Key("loudness"), Box(0)}));
    EXPECT_FLOAT_EQ(m_Engine.audio[source].volume, 0.0f);
    // A pitch that was not given keeps its value, and the table still stores 1.5 for the way back.
    EXPECT_FLOAT_EQ(m_Engine.audio[source].pitch, 1.5f);
    Hashtable* back = Registered(0);
    EXPECT_FLOAT_EQ(Unboxed<float>(back->get_Item(Key("loudness"))), 0.8f);
    EXPECT_FLOAT_EQ(Unboxed<float>(back->get_Item(Key("playspeed"))), 1.5f);
    EXPECT_EQ(Newest(speaker)->easing, 21);

    FakeObject& silent = MakeObject();
    TweenEngine::SoundFrom(silent.gameObject, 0.0f, 1.0f, 1.0f);
    // Without an audio source there is nothing to tween, so the call logs one entry and adds no
    // component.
    EXPECT_TRUE(silent.components.empty());
    EXPECT_EQ(Logged().size(), 1u);

    // Facing (0, 1, 1) is a pitch of -45 and no yaw: an axis lock keeps only its own angle.
    struct Row
    {
        const char* what;
        System::Object* lockaxis;
        float pitch;
    };
    // The fake gives a pitch of -atan2(1, 1), which is -45 degrees and reads back as 315. A lock
    // to y throws that away and leaves 0, while a lock to x keeps it.
    const Row rows[] = {
        {"no lock", nullptr, 315.0f},
        {"lock to y", Key("yaxis"), 0.0f},
        {"lock to x", Key("xaxis"), 315.0f},
        {"capitals match nothing", Key("XAXIS"), 315.0f},
    };
    for (const Row& row : rows)
    {
        FakeObject& looker = MakeObject();
        Hashtable* table = Table({Key("lookpoint"), Box(Vector3{0, 1, 1})});
        // The no-lock row leaves the key out altogether; it does not store a null under it.
        if (row.lockaxis != nullptr)
            table->set_Item(Key("lockaxis"), row.lockaxis);
        TweenEngine::FaceFrom(looker.gameObject, table);
        EXPECT_NEAR(looker.transform->get_eulerAngles().x, row.pitch, 1e-3f) << row.what;
        ExpectAt(Unboxed<Vector3>(Registered(0)->get_Item(Key("orientation"))), {0, 0, 0}, row.what);
        // The facing has been done at once by now, so what is launched is a plain turn back to the
        // old angles.
        EXPECT_EQ(TextOf(Newest(looker)->kind), "turn") << row.what;
    }
    // A lookpoint of text turns nothing and launches a turn from where the object stands.
    FakeObject& text = MakeObject();
    TweenEngine::FaceFrom(text.gameObject, Table({Key("lookpoint"), Key("there")}));
    ExpectAt(text.transform->get_eulerAngles(), {0, 0, 0}, "not turned");
    EXPECT_EQ(text.components.size(), 1u);
}

TEST_F(TweenEntriesTest, ScreenFadeObject)
{
    // The object is held in a static field that outlives a test. It is cleared here to start
    // without one, and again at the end so that a later test does not meet a pointer into this
    // test's engine.
    TweenEngine2::screenFadeObject = nullptr;
    TweenEngine2::ScreenFadeTo(0.0f, 1.0f);
    EXPECT_EQ(TweenEngine2::CountTweens(), 0);
    ASSERT_EQ(Logged().size(), 1u);

    Api::GameObject* fade = TweenEngine2::CreateScreenFade();
    ASSERT_NE(fade, nullptr);
    FakeObject* record = m_Engine.ObjectOf(fade);
    ExpectAt(record->position, {0.5f, 0.5f, 999999.0f}, "default depth");
    // While one exists a second call returns null, and its depth of 3 has no effect on the first.
    EXPECT_EQ(TweenEngine2::CreateScreenFade(nullptr, 3), nullptr);
    ExpectAt(record->position, {0.5f, 0.5f, 999999.0f}, "left where it was");
    TweenEngine2::SetScreenFadeDepth(10);
    ExpectAt(record->position, {0.5f, 0.5f, 10.0f}, "moved in depth");

    // The level forms fade through the magnitude key, as tint tweens of the second class only.
    TweenEngine2::ScreenFadeTo(0.25f, 1.0f);
    ASSERT_EQ(TweenEngine2::CountTweens(), 1);
    EXPECT_FLOAT_EQ(Unboxed<float>(TweenEngine2::registry->get_Item(0)->get_Item(Key("magnitude"))), 0.25f);
    // The two tween classes count their tweens separately.
    EXPECT_EQ(TweenEngine::CountTweens(), 0);

    TweenEngine2::DestroyScreenFade();
    // Destruction takes effect at the end of a frame. Until then the old object still passes the
    // existence test and a new one would be refused.
    RunFrame(0.1f);
    Api::GameObject* again = TweenEngine2::CreateScreenFade(nullptr, 5);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, fade);
    ExpectAt(m_Engine.ObjectOf(again)->position, {0.5f, 0.5f, 5.0f}, "a new object");
    TweenEngine2::screenFadeObject = nullptr;
}
} // namespace TweenEngineEntriesTests
} // namespace TweenTests
