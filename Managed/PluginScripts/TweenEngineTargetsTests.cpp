// What the generators prepare and where the apply functions leave the object at the end of a run.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/PluginScripts/TweenEngineTestFixture.h"

#include <string>
#include <vector>

namespace TweenTests
{
namespace TweenEngineTargetsTests
{
using Hashtable = System::Collections::Hashtable;
using Api::Vector2;
using Api::Vector3;

// A quarter is exact in binary floating point, so four of these steps add up to exactly 1 and
// eight to exactly 2. Runs of one or two seconds therefore end on a frame boundary, with no
// rounding left over.
constexpr float kFrame = 0.25f;

class TweenTargetsTest : public TweenEngineTest
{
  protected:
    // Attaches a tween and returns it with its targets not yet prepared by this helper. The kind
    // and mode go into the table after NormalizeArgs has run, so Attach gets them exactly as the
    // test spells them.
    TweenEngine* Launch(FakeObject& target, const char* kindText, const char* modeText,
                        std::initializer_list<System::Object*> items)
    {
        Hashtable* table = TweenEngine::NormalizeArgs(TweenEngine::Hash(Items(items)));
        table->set_Item(Key("kind"), Key(kindText));
        table->set_Item(Key("mode"), Key(modeText));
        TweenEngine::Attach(target.gameObject, table);
        // The tween is taken to be the newest component of the object, so nothing else may be
        // added between Attach and this line. The cast checks nothing; another component at the
        // back would be read as a tween.
        return reinterpret_cast<TweenEngine*>(target.components.back());
    }
    void RunToEnd()
    {
        // Twelve frames are three seconds: enough for a run of one second, with eight frames to
        // spare in which a finished tween must leave its end value alone. A run longer than three
        // seconds would still be under way afterwards.
        for (int frame = 0; frame < 12; ++frame)
            RunFrame(kFrame);
    }
};

// End values of runs of a second, on an object at (1, 2, 3) with scale (1, 2, 1).
TEST_F(TweenTargetsTest, EndValues)
{
    // Both position and scale are compared for every row, so a resize that also moved the object,
    // or a travel that also scaled it, would fail.
    struct Row
    {
        const char* what;
        const char* kind;
        const char* mode;
        std::vector<System::Object*> items;
        Vector3 position;
        Vector3 scale;
    };
    // One vector serves in three roles. From the scale (1, 2, 1), toward takes it as the end (2,
    // 2, 2), relative as a factor giving (2, 4, 2), and additive as an offset giving (3, 4, 3).
    const Vector3 twos{2, 2, 2};
    // An axis that is not given keeps its start: a travel toward y = -1 ends at (1, -1, 3). For a
    // relative resize this means a factor of 1 on the other axes, so y = 3 turns (1, 2, 1) into
    // (1, 6, 1).
    const Row rows[] = {
        {"travel toward", "travel", "toward", {Key("location"), Box(Vector3{4, 5, 6})}, {4, 5, 6}, {1, 2, 1}},
        {"travel toward by axes", "travel", "toward", {Key("yaxis"), Box(-1)}, {1, -1, 3}, {1, 2, 1}},
        {"travel relative", "travel", "relative", {Key("magnitude"), Box(Vector3{0, 0, 10})}, {1, 2, 13}, {1, 2, 1}},
        {"travel additive by axes", "travel", "additive", {Key("xaxis"), Box(2)}, {3, 2, 3}, {1, 2, 1}},
        {"resize toward", "resize", "toward", {Key("resize"), Box(twos)}, {1, 2, 3}, {2, 2, 2}},
        {"resize relative", "resize", "relative", {Key("magnitude"), Box(twos)}, {1, 2, 3}, {2, 4, 2}},
        {"resize additive", "resize", "additive", {Key("magnitude"), Box(twos)}, {1, 2, 3}, {3, 4, 3}},
        {"resize relative by one axis", "resize", "relative", {Key("yaxis"), Box(3)}, {1, 2, 3}, {1, 6, 1}},
        // Jitter and kick end on element 0: the range, and the impulse, are nothing at the end.
        {"jitter location", "jitter", "location", {Key("magnitude"), Box(twos)}, {1, 2, 3}, {1, 2, 1}},
        {"jitter resize", "jitter", "resize", {Key("xaxis"), Box(0.5f)}, {1, 2, 3}, {1, 2, 1}},
        {"kick location", "kick", "location", {Key("magnitude"), Box(Vector3{0, -3, 1})}, {1, 2, 3}, {1, 2, 1}},
        {"kick resize", "kick", "resize", {Key("zaxis"), Box(4)}, {1, 2, 3}, {1, 2, 1}},
    };
    for (const Row& row : rows)
    {
        FakeObject& object = MakeObject({1, 2, 3});
        object.localScale = {1, 2, 1};
        std::vector<System::Object*> items = row.items;
        items.insert(items.end(), {Key("duration"), Box(1)});
        // The items of a row are a vector whose length is known at run time, while Launch takes an
        // initializer list. The managed array is therefore filled by hand and the steps of Launch
        // are repeated here.
        Hashtable* table = TweenEngine::NormalizeArgs(TweenEngine::Hash(
            [&]
            {
                auto* array =
                    System::Collections::Generic::TorvicNewArrayOf<System::Object*>(static_cast<int32_t>(items.size()));
                for (size_t i = 0; i < items.size(); ++i)
                    TorvicArrayAt(array, static_cast<int64_t>(i)) = items[i];
                return array;
            }()));
        table->set_Item(Key("kind"), Key(row.kind));
        table->set_Item(Key("mode"), Key(row.mode));
        // The text is wrapped in a std::string because comparing two character pointers would
        // compare addresses. The easing is set after normalising, like the kind and mode.
        if (std::string(row.kind) == "kick")
            table->set_Item(Key("easing"), Key("Impulse"));
        TweenEngine::Attach(object.gameObject, table);
        auto* tween = reinterpret_cast<TweenEngine*>(object.components.back());
        RunToEnd();
        // Checked before the end values, so that a run still in progress is reported as such and
        // not just as a wrong position. The component has to stay readable after its run has
        // ended.
        EXPECT_FALSE(tween->isRunning) << row.what;
        ExpectAt(object.position, row.position, std::string(row.what) + " position");
        ExpectAt(object.localScale, row.scale, std::string(row.what) + " scale");
    }
}

TEST_F(TweenTargetsTest, RelativeMovesFollowTheCoordinateSpace)
{
    struct Row
    {
        const char* what;
        const char* space;
        Vector3 end;
    };
    // With the object turned a quarter, its own z axis points along world x, so the same offset
    // (0, 0, 10) ends at (10, 0, 0) in its own space. The turn is set for the world row too, which
    // shows that it is ignored there.
    const Row rows[] = {
        {"world axes", "World", {0, 0, 10}},
        {"own axes, turned a quarter", "Self", {10, 0, 0}},
    };
    for (const Row& row : rows)
    {
        FakeObject& object = MakeObject();
        object.quarterTurn = true;
        Launch(object, "travel", "relative",
               {Key("magnitude"), Box(Vector3{0, 0, 10}), Key("coordspace"), Key(row.space), Key("duration"), Box(1)});
        RunToEnd();
        ExpectAt(object.position, row.end, row.what);
    }
}

// Two tweens move one object at the same time, so each has to add its step to the current
// position. If they wrote absolute positions, the last writer would win and the object would end
// at 10 instead of 10 + 10 = 20.
TEST_F(TweenTargetsTest, RelativeAndAdditiveTravelsTogetherBothReachTheirOffsets)
{
    FakeObject& object = MakeObject();
    TweenEngine* relative =
        Launch(object, "travel", "relative", {Key("magnitude"), Box(Vector3{0, 0, 10}), Key("duration"), Box(1)});
    TweenEngine* additive =
        Launch(object, "travel", "additive", {Key("magnitude"), Box(Vector3{0, 0, 10}), Key("duration"), Box(1)});
    // Launch does not call PrepareTargets, so a frame is run before the arrays of the two tweens
    // are read.
    RunFrame(kFrame);
    // The two modes prepare the same arrays.
    for (int32_t i = 0; i < 5; ++i)
        ExpectAt(TorvicArrayAt(relative->points3, i), TorvicArrayAt(additive->points3, i),
                 "element " + std::to_string(i));
    RunToEnd();
    ExpectAt(object.position, {0, 0, 20}, "both offsets");
}

TEST_F(TweenTargetsTest, AmountsOfJitterAndKick)
{
    FakeObject& a = MakeObject();
    // The velocity is there to show that it has no say for a jitter: the duration expected below
    // is still 1, not something derived from 0.5 and 9.
    TweenEngine* jitter = Launch(a, "jitter", "location", {Key("yaxis"), Box(0.5f), Key("velocity"), Box(9)});
    FakeObject& b = MakeObject();
    // No magnitude and no axis are given, so the amount in element 1 is expected to be zero rather
    // than the start to fail.
    TweenEngine* kick = Launch(b, "kick", "resize", {Key("duration"), Box(2)});
    RunFrame(kFrame);
    ExpectAt(TorvicArrayAt(jitter->points3, 1), {0, 0.5f, 0}, "jitter amount");
    ExpectAt(TorvicArrayAt(kick->points3, 1), {0, 0, 0}, "kick amount");
    EXPECT_EQ(jitter->duration, 1.0f);
    EXPECT_EQ(kick->duration, 2.0f);
    // The largest draw of the first step: the whole amount.
    ExpectAt(a.position, {0, 0.5f, 0}, "first jitter step");
}

TEST_F(TweenTargetsTest, FreeValueVectorTwoVelocityAndFinalArgument)
{
    FakeObject& object = MakeObject();
    // The way from (0, 0) to (3, 4) is 5 long, so a velocity of 5 gives a duration of 5 / 5 = 1
    // second.
    TweenEngine* tween =
        Launch(object, "freevalue", "vectortwo",
               {Key("startvalue"), Box(Vector2{0, 0}), Key("toward"), Box(Vector2{3, 4}), Key("velocity"), Box(5)});
    RunFrame(kFrame);
    EXPECT_EQ(tween->duration, 1.0f);
    RunToEnd();
    // A free value has no object property to inspect, so the result is read from the argument the
    // tween leaves in its own table for the step callback.
    System::Object* last = tween->args->get_Item(Key("onstepargument"));
    ASSERT_NE(last, nullptr);
    // The cast after unboxing does not check the type. The class is compared first, with an
    // assertion that stops the test before the bytes of another type are read as a Vector2.
    ASSERT_EQ(last->klass, TorvicClassOf<Vector2>());
    const Vector2 value = *static_cast<Vector2*>(torvic_object_unbox(last));
    EXPECT_EQ(value.x, 3.0f);
    EXPECT_EQ(value.y, 4.0f);
}

TEST_F(TweenTargetsTest, AMismatchedValueFailsTheStart)
{
    FakeObject& object = MakeObject();
    Hashtable* table = TweenEngine::NormalizeArgs(
        TweenEngine::Hash(Items({Key("startvalue"), Box(Vector2{0, 0}), Key("toward"), Box(Vector3{1, 1, 1})})));
    table->set_Item(Key("kind"), Key("freevalue"));
    table->set_Item(Key("mode"), Key("vectortwo"));
    TweenEngine::Attach(object.gameObject, table);
    auto* tween = reinterpret_cast<TweenEngine*>(object.components.back());
    // PrepareTargets is called directly, so the exception reaches ThrownClass without a frame in
    // between.
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([&] { tween->PrepareTargets(); }), "InvalidCastException");
    // A start that throws must leave no apply function bound, since the values it would work on
    // were never completed.
    EXPECT_EQ(tween->applyFunction, nullptr);
}
} // namespace TweenEngineTargetsTests
} // namespace TweenTests

namespace TweenTests
{
namespace TweenEngineTargetsTests
{
// Adds a way to look at the prepared arrays before any frame has changed them, and a way to give
// an object a starting rotation in degrees.
class TweenTurnsTest : public TweenTargetsTest
{
  protected:
    static System::Type* TypeOfAudioSource() { return Api::TypeOf<Api::AudioSource>(); }
    // The component after its targets are prepared, without running the frames.
    TweenEngine* Prepared(FakeObject& target, const char* kindText, const char* modeText,
                          std::initializer_list<System::Object*> items)
    {
        TweenEngine* tween = Launch(target, kindText, modeText, items);
        // Preparation is triggered by hand here. The tests that use this helper run no frames
        // afterwards, so the arrays they read are those of this one call.
        tween->PrepareTargets();
        return tween;
    }
    // Stores the angles as radians in x, y and z with a fixed 1 in w, which is not a unit
    // quaternion in general. It works with an engine double that reads the three fields as angles.
    // The conversion to radians and back rounds, hence the tolerance of 1e-3 in the tests that
    // compare angles.
    static void TurnTo(FakeObject& object, Vector3 degrees)
    {
        const float toRadians = 3.14159265358979f / 180.0f;
        object.rotation = {degrees.x * toRadians, degrees.y * toRadians, degrees.z * toRadians, 1};
    }
};

TEST_F(TweenTurnsTest, TurnTowardTakesTheShorterWay)
{
    struct Row
    {
        float from, to, end;
    };
    // The end is moved by a full turn when that shortens the way, so it may leave the range 0 to
    // 360. From 350 to 10 is -340 directly but +20 across zero, giving 370; from 10 to 350 is -20,
    // giving -10. Exactly half a turn stays positive at 180.
    const Row rows[] = {{350, 10, 370}, {10, 350, -10}, {0, 180, 180}};
    for (const Row& row : rows)
    {
        FakeObject& object = MakeObject();
        TurnTo(object, {0, row.from, 0});
        TweenEngine* tween = Prepared(object, "turn", "toward", {Key("yaxis"), Box(row.to)});
        EXPECT_NEAR(TorvicArrayAt(tween->points3, 0).y, row.from, 1e-3f) << row.from;
        EXPECT_NEAR(TorvicArrayAt(tween->points3, 1).y, row.end, 1e-3f) << row.from;
    }
}

TEST_F(TweenTurnsTest, TurnsByWholeTurnsOrDegrees)
{
    FakeObject& a = MakeObject();
    TweenEngine* relative = Prepared(a, "turn", "relative", {Key("yaxis"), Box(1)});
    FakeObject& b = MakeObject();
    TweenEngine* additive = Prepared(b, "turn", "additive", {Key("yaxis"), Box(1)});
    // The same input of 1 means a whole turn, 360 degrees, for relative and a single degree for
    // additive.
    EXPECT_NEAR(TorvicArrayAt(relative->points3, 1).y, 360.0f, 1e-3f);
    EXPECT_NEAR(TorvicArrayAt(additive->points3, 1).y, 1.0f, 1e-3f);
    EXPECT_EQ(TorvicArrayLength(relative->points3), 4);
    FakeObject& c = MakeObject();
    // With no arguments at all, the kick is still prepared and bound, with an amount of zero.
    TweenEngine* kick = Prepared(c, "kick", "orientation", {});
    ExpectAt(TorvicArrayAt(kick->points3, 1), {0, 0, 0}, "kick amount");
    EXPECT_NE(kick->applyFunction, nullptr);
}

TEST_F(TweenTurnsTest, AFaceTweenWithoutALookPointLogsAndIsDiscarded)
{
    FakeObject& object = MakeObject();
    TurnTo(object, {0, 30, 0});
    // The empty list leaves out the look point. The tween is logged and marked destroyed, yet its
    // arrays are still filled and its apply function is still bound.
    TweenEngine* tween = Prepared(object, "face", "toward", {});
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_TRUE(IsDestroyed(tween));
    // Preparation completes with the end at the start.
    EXPECT_NEAR(TorvicArrayAt(tween->points3, 1).y, 30.0f, 1e-3f);
    EXPECT_NE(tween->applyFunction, nullptr);
}

TEST_F(TweenTurnsTest, ASoundTweenWithoutASourceIsDiscardedUnbound)
{
    FakeObject& object = MakeObject();
    // Unlike the face tween above, this one stops before an apply function is bound.
    TweenEngine* tween = Prepared(object, "sound", "toward", {Key("loudness"), Box(0.5f)});
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_TRUE(IsDestroyed(tween));
    EXPECT_EQ(tween->applyFunction, nullptr);
    // The registry is static, so an entry left behind by the discarded tween would outlast it and
    // show up in this count.
    EXPECT_EQ(TweenEngine::registry->get_Count(), 0);
}

TEST_F(TweenTurnsTest, ATintWithNeitherRendererNorLightAdvancesItsColoursOnly)
{
    FakeObject& object = MakeObject();
    TweenEngine* tween =
        Launch(object, "tint", "toward",
               {Key("red"), Box(1), Key("fade"), Box(0.5f), Key("duration"), Box(1), Key("easing"), Key("linear")});
    RunToEnd();
    // Column 1 of the colours holds the end and column 2 the current value. With nothing to paint
    // on, the current value reaching 1 is the evidence that the tween still advanced. Green was
    // not given and ends at 0.
    const Api::Color end = tween->ColorAt(0, 1);
    EXPECT_EQ(end.r, 1.0f);
    EXPECT_EQ(end.g, 0.0f);
    EXPECT_EQ(end.a, 0.5f);
    EXPECT_EQ(tween->ColorAt(0, 2).r, 1.0f);
}

TEST_F(TweenTurnsTest, ColourAndRectangleValuesKeepTheirDurationAndEndExactly)
{
    FakeObject& a = MakeObject();
    // Colour and rectangle tweens are given a velocity of 100 beside a duration of 1. The duration
    // must stand, whereas the Vector2 test above, which gives no duration, has it worked out from
    // the velocity.
    TweenEngine* colour =
        Launch(a, "freevalue", "tint",
               {Key("startvalue"), Box(Api::Color{0, 0, 0, 0}), Key("toward"), Box(Api::Color{1, 0.5f, 0.25f, 1}),
                Key("velocity"), Box(100), Key("duration"), Box(1)});
    FakeObject& b = MakeObject();
    TweenEngine* rect = Launch(b, "freevalue", "rectangle",
                               {Key("startvalue"), Box(Api::Rect{0, 0, 1, 1}), Key("toward"),
                                Box(Api::Rect{2, 4, 6, 8}), Key("velocity"), Box(100), Key("duration"), Box(1)});
    RunToEnd();
    EXPECT_EQ(colour->duration, 1.0f);
    EXPECT_EQ(rect->duration, 1.0f);
    const auto last = [](TweenEngine* tween) { return tween->args->get_Item(Key("onstepargument")); };
    const Api::Color c = *static_cast<Api::Color*>(torvic_object_unbox(last(colour)));
    // Exact comparison is intended here and for the rectangle: the last step has to deliver the
    // end value itself, not an interpolation that comes close to it.
    EXPECT_EQ(c.g, 0.5f);
    const Api::Rect r = *static_cast<Api::Rect*>(torvic_object_unbox(last(rect)));
    EXPECT_EQ(r.height, 8.0f);
}
} // namespace TweenEngineTargetsTests
} // namespace TweenTests

namespace TweenTests
{
namespace TweenEngineTargetsTests
{
// One-shot tweens take any mode (none included), add an audio source when the object has none,
// last the clip's length over the pitch and play the clip at every run.
TEST_F(TweenTurnsTest, OneShotsPlayTheirClipAtEveryRun)
{
    for (const char* modeText : {"", "anything"})
    {
        FakeObject& object = MakeObject();
        auto* clip = NewManaged<Api::AudioClip>();
        Hashtable* table = TweenEngine::NormalizeArgs(
            TweenEngine::Hash(Items({Key("soundclip"), reinterpret_cast<System::Object*>(clip), Key("playspeed"),
                                     Box(2), Key("repeat"), Key("Repeat"), Key("loudness"), Box(0.5f)})));
        table->set_Item(Key("kind"), Key("oneshot"));
        // The empty string stands for no mode: the key is left out of the table altogether instead
        // of being set to empty text.
        if (*modeText != 0)
            table->set_Item(Key("mode"), Key(modeText));
        TweenEngine::Attach(object.gameObject, table);
        // The tween is taken from the front because the audio source it adds to the object may
        // stand behind it in the list.
        auto* tween = reinterpret_cast<TweenEngine*>(object.components.front());
        // Ten frames are 2.5 seconds, past the restart at two seconds and well before the next one
        // at four, so exactly two plays are expected.
        for (int frame = 0; frame < 10; ++frame)
            RunFrame(kFrame);
        // An assertion, because the source is used as a lookup key a few lines below and a null
        // one must not get that far.
        ASSERT_NE(tween->soundSource, nullptr) << modeText;
        EXPECT_NE(tween->applyFunction, nullptr) << modeText;
        // The pitch is 2, so a duration of 2 corresponds to a clip length of 4 in the engine
        // double.
        EXPECT_EQ(tween->duration, 2.0f) << modeText;
        const FakeAudio& audio = m_Engine.audio[tween->soundSource];
        EXPECT_FALSE(audio.playOnAwake);
        EXPECT_EQ(audio.volume, 0.5f);
        EXPECT_EQ(audio.clip, clip);
        // A run of two seconds, ended and restarted after eight frames of a quarter second.
        EXPECT_EQ(audio.oneShots.size(), 2u) << modeText;
    }
}

TEST_F(TweenTurnsTest, SoundTweensEaseVolumeAndPitchToTheirEnds)
{
    FakeObject& object = MakeObject();
    // The source is added before the launch for two reasons: a sound tween that finds none is
    // discarded, and the tween must be the last component for Launch to return it.
    Api::Component* source = Calls::AddComponent(object.gameObject, TypeOfAudioSource());
    // Starts from silence, so the volume of 0.75 expected at the end can come from nothing but the
    // tween.
    m_Engine.audio[reinterpret_cast<Api::AudioSource*>(source)].volume = 0.0f;
    Launch(object, "sound", "toward", {Key("loudness"), Box(0.75f), Key("playspeed"), Box(3), Key("duration"), Box(1)});
    RunToEnd();
    const FakeAudio& audio = m_Engine.audio[reinterpret_cast<Api::AudioSource*>(source)];
    EXPECT_EQ(audio.volume, 0.75f);
    EXPECT_EQ(audio.pitch, 3.0f);
}
} // namespace TweenEngineTargetsTests
} // namespace TweenTests

namespace TweenTests
{
namespace TweenEngineTargetsTests
{
// `location` takes exactly a Transform or a Vector3: a rect transform, a class derived from
// Transform, is ignored; with `uselocal` the start is the local position and a Transform's end its
// world position.
TEST_F(TweenTurnsTest, TravelTargetsTestTheExactClassOfTheirEnd)
{
    FakeObject& place = MakeObject({7, 8, 9});
    FakeObject& rectPlace = MakeObject({4, 4, 4});
    // Must happen before the transform of this object is passed as a location below, so that the
    // tween is handed the rect transform.
    ReplaceTransform(rectPlace, NewManaged<Api::RectTransform>());

    FakeObject& local = MakeObject({1, 1, 1});
    // Differs from the world position (1, 1, 1), so element 0 tells which of the two the tween
    // started from.
    local.localPosition = {0.5f, 0.5f, 0.5f};
    TweenEngine* fromLocal =
        Prepared(local, "travel", "toward",
                 {Key("location"), reinterpret_cast<System::Object*>(place.transform), Key("uselocal"), Box(true)});
    ExpectAt(TorvicArrayAt(fromLocal->points3, 0), {0.5f, 0.5f, 0.5f}, "local start");
    ExpectAt(TorvicArrayAt(fromLocal->points3, 1), {7, 8, 9}, "world end");

    FakeObject& mover = MakeObject({1, 2, 3});
    TweenEngine* ignored =
        Prepared(mover, "travel", "toward", {Key("location"), reinterpret_cast<System::Object*>(rectPlace.transform)});
    // An ignored location leaves the end at the start, (1, 2, 3); had the rect transform been
    // accepted, the end would be its position (4, 4, 4).
    ExpectAt(TorvicArrayAt(ignored->points3, 1), {1, 2, 3}, "rect transform ignored");
}
} // namespace TweenEngineTargetsTests
} // namespace TweenTests
