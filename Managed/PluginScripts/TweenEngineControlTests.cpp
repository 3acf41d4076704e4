// Stopping, pausing, resuming and counting; the immediate steps; path and line drawing.
#include "Managed/PluginScripts/TweenEngineTestFixture.h"

#include <string>
#include <vector>

namespace TweenTests
{
namespace TweenEngineControlTests
{
using Hashtable = System::Collections::Hashtable;
using Api::Vector3;

constexpr float kFrame = 0.2f;

class TweenControlTest : public TweenEngineTest
{
  protected:
    Hashtable* Table(std::initializer_list<System::Object*> items) { return TweenEngine::Hash(Items(items)); }
    int Began() const
    {
        int count = 0;
        for (const SentMessage& sent : m_Engine.messages)
            count += sent.name == "Began";
        return count;
    }
    size_t Errors() const
    {
        size_t count = 0;
        for (const std::string& entry : m_Engine.logged)
            count += entry.rfind("0 ", 0) == 0;
        return count;
    }
};

TEST_F(TweenControlTest, CountingByKindText)
{
    FakeObject& target = MakeObject();
    TweenEngine::TravelTo(target.gameObject, Vector3{1, 0, 0}, 1.0f);
    TweenEngine::TravelAdditive(target.gameObject, Vector3{1, 0, 0}, 1.0f);
    TweenEngine::TurnTo(target.gameObject, Vector3{0, 90, 0}, 1.0f);
    TweenEngine2::TravelTo(target.gameObject, Vector3{1, 0, 0}, 1.0f);
    struct Row
    {
        const char* text;
        int32_t count;
    };
    const Row rows[] = {
        {"tr", 2}, {"TRAVELtoward", 1}, {"turn", 1}, {"", 3}, {"traveltowardandmore", 0}, {"face", 0},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(TweenEngine::CountTweens(Text(row.text)), row.count) << row.text;
        EXPECT_EQ(TweenEngine::CountTweens(target.gameObject, Text(row.text)), row.count) << row.text;
    }
    EXPECT_EQ(TweenEngine::CountTweens(), 3);
    EXPECT_EQ(TweenEngine::CountTweens(target.gameObject), 3);
    EXPECT_EQ(TweenEngine2::CountTweens(), 1);
}

TEST_F(TweenControlTest, StoppingLeavesTheOtherClassAndOtherLabels)
{
    FakeObject& parent = MakeObject();
    FakeObject& child = MakeObject();
    FakeObject& grandchild = MakeObject();
    parent.children = {&child};
    child.children = {&grandchild};
    for (FakeObject* object : {&parent, &child, &grandchild})
    {
        TweenEngine::TravelTo(object->gameObject, Vector3{1, 0, 0}, 1.0f);
        TweenEngine2::TravelTo(object->gameObject, Vector3{1, 0, 0}, 1.0f);
    }
    TweenEngine::StopTweens(parent.gameObject, true);
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
    EXPECT_EQ(TweenEngine2::CountTweens(), 3);
    RunFrame(kFrame);
    for (FakeObject* object : {&parent, &child, &grandchild})
    {
        EXPECT_EQ(TweenEngine::CountTweens(object->gameObject), 0);
        EXPECT_EQ(TweenEngine2::CountTweens(object->gameObject), 1);
    }

    FakeObject& named = MakeObject();
    TweenEngine::TravelTo(named.gameObject,
                          Table({Key("location"), Box(Vector3{1, 0, 0}), Key("label"), Key("Slide")}));
    TweenEngine::StopTweensNamed(Text("slide"));
    EXPECT_EQ(TweenEngine::CountTweens(), 1);
    TweenEngine::StopTweensNamed(Text("Slide"));
    EXPECT_EQ(TweenEngine::CountTweens(), 0);

    for (int i = 0; i < 3; ++i)
        TweenEngine::ResizeTo(MakeObject().gameObject, Vector3{2, 2, 2}, 1.0f);
    TweenEngine::StopTweens();
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
}

// Paused 0.4 s into a 1 s delay, the run begins 0.6 s of unpaused time later, once.
TEST_F(TweenControlTest, APauseInTheDelayWaitsTheRestOfIt)
{
    FakeObject& target = MakeObject();
    TweenEngine::TravelTo(target.gameObject, Table({Key("location"), Box(Vector3{1, 0, 0}), Key("startdelay"), Box(1),
                                                    Key("onbegin"), Key("Began")}));
    RunFrame(kFrame);
    RunFrame(kFrame);
    TweenEngine::PauseTweens(target.gameObject);
    auto* tween = reinterpret_cast<TweenEngine*>(target.components.back());
    EXPECT_NEAR(tween->startDelay, 0.6f, 1e-5f);
    for (int frame = 0; frame < 10; ++frame)
        RunFrame(kFrame);
    EXPECT_EQ(Began(), 0);
    TweenEngine::ResumeTweens(target.gameObject);
    RunFrame(kFrame);
    RunFrame(kFrame);
    EXPECT_EQ(Began(), 0);
    RunFrame(kFrame);
    RunFrame(kFrame);
    EXPECT_EQ(Began(), 1);
    for (int frame = 0; frame < 4; ++frame)
        RunFrame(kFrame);
    EXPECT_EQ(Began(), 1);
    // Resuming what was never paused changes nothing.
    TweenEngine::ResumeTweens();
    EXPECT_TRUE(tween->isRunning);
}

// One damped step from 0 towards 1: x = 2 dt / T, f = 1 / (1 + x + 0.48 x² + 0.235 x³).
TEST_F(TweenControlTest, DampedStepValues)
{
    struct Row
    {
        const char* what;
        const char* durationKey;
        float duration;
        float dt;
        float expected;
    };
    const Row rows[] = {
        {"T 0.05", "duration", 1.0f, 1.0f / 60.0f, 0.14514f},
        {"T 0.1", "duration", 2.0f, 1.0f / 60.0f, 0.04446f},
        {"dt 1/30", "duration", 1.0f, 1.0f / 30.0f, 0.37673f},
        {"a capital key is not found", "Duration", 2.0f, 1.0f / 60.0f, 0.14514f},
    };
    for (const Row& row : rows)
    {
        m_Engine.deltaTime = row.dt;
        FakeObject& target = MakeObject();
        TweenEngine::MoveStep(target.gameObject,
                              Table({Key("location"), Box(Vector3{1, 0, 0}), Key(row.durationKey), Box(row.duration)}));
        EXPECT_NEAR(target.position.x, row.expected, 5e-5f) << row.what;
        FakeObject& scaled = MakeObject();
        scaled.localScale = {0, 0, 0};
        TweenEngine2::ScaleStep(scaled.gameObject,
                                Table({Key("xaxis"), Box(1), Key(row.durationKey), Box(row.duration)}));
        EXPECT_NEAR(scaled.localScale.x, row.expected, 5e-5f) << row.what;
    }
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
}

// A step cleans its table as an argument table is cleaned, its lower-cased copy dropped: plain
// numbers become floats in the caller's table, and keys that are not text or that lower-casing
// makes one raise the table's errors before anything moves.
TEST_F(TweenControlTest, StepTablesAreCleanedAsArgumentTablesAre)
{
    m_Engine.deltaTime = 1.0f / 60.0f;
    struct Row
    {
        const char* what;
        std::initializer_list<System::Object*> items;
        const char* raised;
    };
    const Row rows[] = {
        {"lower-case keys, a plain number", {Key("location"), Box(Vector3{1, 0, 0}), Key("duration"), Box(1)}, ""},
        {"keys lower-casing makes one",
         {Key("location"), Box(Vector3{1, 0, 0}), Key("Duration"), Box(1.0f), Key("duration"), Box(1.0f)},
         "ArgumentException"},
        {"a key that is not text", {Key("location"), Box(Vector3{1, 0, 0}), Box(7), Box(1.0f)}, "InvalidCastException"},
    };
    for (const Row& row : rows)
    {
        FakeObject& target = MakeObject();
        Hashtable* table = Table(row.items);
        EXPECT_EQ(CoreModuleValueTests::ThrownClass([&] { TweenEngine::MoveStep(target.gameObject, table); }),
                  row.raised)
            << row.what;
        if (*row.raised != '\0')
        {
            EXPECT_FLOAT_EQ(target.position.x, 0.0f) << row.what;
            continue;
        }
        EXPECT_NEAR(target.position.x, 0.14514f, 5e-5f) << row.what;
        EXPECT_EQ(table->get_Item(Key("duration"))->klass, TorvicClassOf<float>()) << row.what;
    }
}

TEST_F(TweenControlTest, StepsOnRigidBodiesAndWithoutGoals)
{
    m_Engine.deltaTime = 1.0f / 60.0f;
    FakeObject& body = MakeObject();
    body.hasRigidbody = true;
    TweenEngine::MoveStep(body.gameObject, Vector3{1, 0, 0}, 1.0f);
    EXPECT_FLOAT_EQ(body.position.x, 0.0f);
    ASSERT_EQ(body.bodyMoves.size(), 1u);
    EXPECT_NEAR(body.bodyMoves[0].x, 0.14514f, 5e-5f);

    // The rotation step without orientation heads for (0, 0, 0).
    FakeObject& turned = MakeObject();
    turned.rotation = Api::Quaternion::Euler(Vector3{0, 90, 0});
    TweenEngine::RotateStep(turned.gameObject, Table({}));
    const Vector3 angles = turned.transform->get_eulerAngles();
    EXPECT_LT(angles.y, 90.0f);
    EXPECT_GT(angles.y, 0.0f);

    // An unsupported resize changes nothing, even with an axis key.
    FakeObject& sized = MakeObject();
    TweenEngine::ScaleStep(sized.gameObject, Table({Key("resize"), Key("big"), Key("xaxis"), Box(5)}));
    EXPECT_FLOAT_EQ(sized.localScale.x, 1.0f);
}

TEST_F(TweenControlTest, ColourStepsReachTheChildrenFirst)
{
    m_Engine.deltaTime = 1.0f / 60.0f;
    FakeObject& parent = MakeObject();
    FakeObject& child = MakeObject();
    child.hasLight = true;
    child.lightColor = {0, 0, 0, 0};
    parent.children = {&child};
    // The parent has neither renderer nor light: it changes nothing but still steps its child.
    TweenEngine::ColorStep(parent.gameObject, Api::Color{1, 1, 1, 1}, 1.0f);
    EXPECT_NEAR(child.lightColor.r, 0.14514f, 5e-5f);
    EXPECT_NEAR(child.lightColor.a, 0.14514f, 5e-5f);

    // The fade step copies fade into opacity in the caller's table and steps alpha only.
    child.lightColor = {0.5f, 0.5f, 0.5f, 0.0f};
    Hashtable* table = Table({Key("fade"), Box(1.0f)});
    TweenEngine::FadeStep(child.gameObject, table);
    EXPECT_TRUE(table->Contains(Key("opacity")));
    EXPECT_FLOAT_EQ(child.lightColor.r, 0.5f);
    EXPECT_NEAR(child.lightColor.a, 0.14514f, 5e-5f);

    // The look step with a y lock changes the y angle only.
    FakeObject& looker = MakeObject();
    TweenEngine::LookStep(looker.gameObject,
                          Table({Key("lookpoint"), Box(Vector3{1, 1, 0}), Key("lockaxis"), Key("yaxis")}));
    const Vector3 angles = looker.transform->get_eulerAngles();
    EXPECT_FLOAT_EQ(angles.x, 0.0f);
    EXPECT_GT(angles.y, 0.0f);
    TweenEngine::LookStep(looker.gameObject, Table({}));
    EXPECT_EQ(Errors(), 1u);
}

// The late step of a running travel with a lookpoint turns its object; other kinds do not.
TEST_F(TweenControlTest, LateUpdateLooksWhileTravelling)
{
    struct Row
    {
        const char* what;
        void (*entry)(Api::GameObject*, Hashtable*);
        bool turns;
    };
    const Row rows[] = {
        {"travel", &TweenEngine::TravelTo, true},
        {"resize", &TweenEngine::ResizeTo, false},
    };
    for (const Row& row : rows)
    {
        FakeObject& mover = MakeObject();
        row.entry(mover.gameObject, Table({Key("lookpoint"), Box(Vector3{0, 1, 1}), Key("duration"), Box(10)}));
        RunFrame(kFrame);
        auto* tween = reinterpret_cast<TweenEngine*>(mover.components.back());
        ASSERT_TRUE(tween->isRunning) << row.what;
        tween->LateUpdate();
        EXPECT_EQ(mover.transform->get_eulerAngles().x > 1.0f, row.turns) << row.what;
    }
}

TEST_F(TweenControlTest, DrawingThroughTheGizmoCalls)
{
    auto points = [](std::initializer_list<Vector3> list)
    {
        auto* array = System::Collections::Generic::TorvicNewArrayOf<Vector3>(static_cast<int32_t>(list.size()));
        int32_t i = 0;
        for (const Vector3& point : list)
            TorvicArrayAt(array, i++) = point;
        return array;
    };
    struct Row
    {
        const char* what;
        void (*draw)(TorvicArrayOf<Vector3>*);
        int32_t count;
        size_t errors;
        size_t calls;
    };
    const Row rows[] = {
        {"polyline without gizmos", &TweenEngine::DrawPolylineNoGizmo, 4, 3, 1},
        {"curve without gizmos", &TweenEngine::DrawCurveNoGizmo, 3, 60, 1},
        {"polyline of one point", &TweenEngine::DrawPolyline, 1, 0, 1},
        {"polyline", &TweenEngine::DrawPolylineGizmo, 3, 0, 3},
        {"empty polyline", &TweenEngine::DrawPolyline, 0, 0, 0},
        {"empty curve", &TweenEngine::DrawCurve, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        m_Engine.gizmos.clear();
        m_Engine.logged.clear();
        auto* array = System::Collections::Generic::TorvicNewArrayOf<Vector3>(row.count);
        for (int32_t i = 0; i < row.count; ++i)
            TorvicArrayAt(array, i) = Vector3{static_cast<float>(i), 0, 0};
        row.draw(array);
        EXPECT_EQ(Errors(), row.errors) << row.what;
        EXPECT_EQ(m_Engine.gizmos.size(), row.calls) << row.what;
    }

    // Two points: 40 pieces along the segment, each from its later end to its earlier one.
    m_Engine.gizmos.clear();
    TweenEngine2::DrawCurve(points({{0, 0, 0}, {4, 0, 0}}), Api::Color{1, 0, 0, 1});
    ASSERT_EQ(m_Engine.gizmos.size(), 41u);
    EXPECT_FALSE(m_Engine.gizmos[0].isLine);
    EXPECT_FLOAT_EQ(m_Engine.gizmos[0].color.g, 0.0f);
    for (size_t k = 1; k <= 40; ++k)
    {
        EXPECT_NEAR(m_Engine.gizmos[k].from.x, 0.1f * static_cast<float>(k), 1e-5f) << k;
        EXPECT_NEAR(m_Engine.gizmos[k].to.x, 0.1f * static_cast<float>(k - 1), 1e-5f) << k;
    }
    // The class's draw colour, white.
    m_Engine.gizmos.clear();
    TweenEngine::DrawPolyline(points({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_FLOAT_EQ(m_Engine.gizmos[0].color.g, 1.0f);
    // Any other method text computes the curve and draws and logs nothing.
    m_Engine.gizmos.clear();
    m_Engine.logged.clear();
    TweenEngine::DrawCurveSamples(points({{0, 0, 0}, {1, 0, 0}}), Api::Color{}, Text("Gizmo"));
    EXPECT_EQ(Errors(), 0u);
    for (const GizmoCall& call : m_Engine.gizmos)
        EXPECT_FALSE(call.isLine);
}
} // namespace TweenEngineControlTests
} // namespace TweenTests
