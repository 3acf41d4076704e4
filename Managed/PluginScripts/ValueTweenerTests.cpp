// The value tweener on the fake engine: its tweens' argument tables, the values it reports each
// frame and at completion, and Stop.
#include "Managed/PluginScripts/ValueTweener.h"

#include "Managed/PluginScripts/PluginScriptsDelegates.h"
#include "Managed/PluginScripts/TweenEngineTestFixture.h"

#include <string>
#include <vector>

namespace TweenTests
{
namespace ValueTweenerTests
{
using Hashtable = System::Collections::Hashtable;
using CoreModuleValueTests::ThrownClass;
using Vector3 = Api::Vector3;

// What the probe's handlers were given, in order.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

struct TweenerProbe : System::Object
{
    static void OnFloat(float value) { Reports().push_back("float " + std::to_string(value)); }
    static void OnVector(Vector3 v)
    {
        Reports().push_back("vector " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z));
    }
    static void OnCompleted() { Reports().push_back("completed"); }
};

TORVIC_CLASS("PluginScriptsValueTweenerTests.dll", TweenerProbe, System::Object, "ValueTweenerTests", "TweenerProbe",
             kTorvicTypePublic)
{
    Method<&TweenerProbe::OnFloat>("OnFloat", kTorvicMethodPublic | kTorvicMethodStatic);
    Method<&TweenerProbe::OnVector>("OnVector", kTorvicMethodPublic | kTorvicMethodStatic);
    Method<&TweenerProbe::OnCompleted>("OnCompleted", kTorvicMethodPublic | kTorvicMethodStatic);
}

class ValueTweenerTest : public TweenEngineTest
{
  protected:
    void SetUp() override
    {
        TweenEngineTest::SetUp();
        Reports().clear();
    }
    // Made as ValueTweener::Create makes it; the fake engine's AddComponent runs no constructor.
    ValueTweener* NewTweener(bool listen = true)
    {
        ValueTweener* tweener = ValueTweener::Create();
        tweener->Construct();
        if (listen)
        {
            tweener->add_FloatChanged(NewStaticDelegate<ValueTweener::FloatHandler, &TweenerProbe::OnFloat>());
            tweener->add_VectorChanged(NewStaticDelegate<ValueTweener::VectorHandler, &TweenerProbe::OnVector>());
            tweener->add_Completed(NewStaticDelegate<ValueTweener::CompletedHandler, &TweenerProbe::OnCompleted>());
        }
        return tweener;
    }
    FakeObject& ObjectOf(ValueTweener* tweener) { return *m_Engine.OwnerOf(tweener); }
    // Frames until the tween's completion message reaches the tweener's object, then its delivery.
    void RunToCompletion(ValueTweener* tweener)
    {
        for (int frame = 0; frame < 20 && !CompletionSent(tweener); ++frame)
            RunFrame(0.25f);
        ASSERT_TRUE(CompletionSent(tweener));
        Reports().push_back("--");
        tweener->OnTweenComplete();
    }
    bool CompletionSent(ValueTweener* tweener)
    {
        for (const SentMessage& sent : m_Engine.messages)
            if (sent.name == "OnTweenComplete" && sent.receiver == ObjectOf(tweener).gameObject)
                return true;
        return false;
    }
    static std::string Vector(float x, float y, float z)
    {
        return "vector " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
    }
    static std::string Float(float value) { return "float " + std::to_string(value); }
    // The reports after the completion mark.
    static std::vector<std::string> AtCompletion()
    {
        std::vector<std::string>& all = Reports();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == "--")
                return std::vector<std::string>(all.begin() + static_cast<long>(i) + 1, all.end());
        return {};
    }
};

// Each start's table: its target key with the end value, its length key, the easing's name and
// the completion callback on the tweener's own object.
TEST_F(ValueTweenerTest, EachTweenStartsWithItsTable)
{
    struct Case
    {
        const char* what;
        std::function<void(ValueTweener*)> start;
        const char* targetKey;
        const char* lengthKey;
        const char* easing;
    };
    const Vector3 from{1, 2, 3};
    const Vector3 to{4, 5, 6};
    using Ease = ValueTweener::EaseKind;
    const Case cases[] = {
        {"float", [](ValueTweener* t) { t->TweenFloat(Ease::Linear, 2.0f, 10.0f, 1.5f); }, "xaxis", "duration",
         "Linear"},
        {"position", [&](ValueTweener* t) { t->TweenPosition(Ease::BounceOut, from, to, 1.5f); }, "location",
         "duration", "BounceOut"},
        {"scale", [&](ValueTweener* t) { t->TweenScale(Ease::SineIn, from, to, 1.5f); }, "resize", "duration",
         "SineIn"},
        {"speed", [&](ValueTweener* t) { t->TweenPositionAtSpeed(Ease::Spring, from, to, 1.5f); }, "location",
         "velocity", "Spring"},
    };
    for (const Case& c : cases)
    {
        TweenEngine2::registry->Clear();
        ValueTweener* tweener = NewTweener(false);
        c.start(tweener);
        ASSERT_EQ(TweenEngine2::registry->get_Count(), 1) << c.what;
        Hashtable* table = TweenEngine2::registry->get_Item(0);
        EXPECT_TRUE(table->Contains(Key(c.targetKey))) << c.what;
        EXPECT_EQ(*static_cast<float*>(torvic_object_unbox(table->get_Item(Key(c.lengthKey)))), 1.5f) << c.what;
        EXPECT_FALSE(table->Contains(Key(std::string(c.lengthKey) == "duration" ? "velocity" : "duration"))) << c.what;
        EXPECT_EQ(TorvicStringToUtf8(reinterpret_cast<TorvicString*>(table->get_Item(Key("easing")))), c.easing)
            << c.what;
        EXPECT_EQ(TorvicStringToUtf8(reinterpret_cast<TorvicString*>(table->get_Item(Key("onfinish")))),
                  "OnTweenComplete")
            << c.what;
        EXPECT_EQ(table->get_Item(Key("onfinishobject")),
                  reinterpret_cast<System::Object*>(ObjectOf(tweener).gameObject))
            << c.what;
    }
    // The float rides on x alone; the others set the whole start vector.
    ValueTweener* tweener = NewTweener(false);
    ObjectOf(tweener).position = {7, 8, 9};
    tweener->TweenFloat(ValueTweener::EaseKind::Linear, 2.0f, 10.0f, 1.0f);
    ExpectAt(ObjectOf(tweener).position, {2, 8, 9}, "float start");
    tweener->TweenScale(ValueTweener::EaseKind::Linear, from, to, 1.0f);
    ExpectAt(ObjectOf(tweener).localScale, from, "scale start");
}

// Every frame reports the position's x and the position; completion reports both stored targets,
// the other (a fresh tweener's zero vector) included, then Completed, and destroys the object.
TEST_F(ValueTweenerTest, CompletionReportsTheStoredTargetsOfBothKinds)
{
    ValueTweener* floats = NewTweener();
    floats->TweenFloat(ValueTweener::EaseKind::Linear, 2.0f, 10.0f, 1.0f);
    RunFrame(0.25f);
    ASSERT_GE(Reports().size(), 2u);
    EXPECT_EQ(Reports()[0].rfind("float ", 0), 0u);
    EXPECT_EQ(Reports()[1].rfind("vector ", 0), 0u);
    RunToCompletion(floats);
    EXPECT_EQ(AtCompletion(), (std::vector<std::string>{Float(10.0f), Vector(0, 0, 0), "completed"}));
    EXPECT_TRUE(IsDestroyed(ObjectOf(floats).gameObject));
}

// A scale tween kept on its object: the position each frame, the scale and the fresh float target
// at completion, and only the component destroyed.
TEST_F(ValueTweenerTest, AScaleTweenReportsThePositionThenTheTargetScale)
{
    ValueTweener* scaled = NewTweener();
    scaled->destroyGameObjectOnComplete = false;
    ObjectOf(scaled).position = {3, 0, 0};
    scaled->TweenScale(ValueTweener::EaseKind::Linear, {1, 1, 1}, {2, 4, 8}, 1.0f);
    RunToCompletion(scaled);
    // During the scale the position is reported, unchanged.
    for (const std::string& report : Reports())
    {
        if (report == "--")
            break;
        if (report.rfind("vector", 0) == 0)
        {
            EXPECT_EQ(report, Vector(3, 0, 0));
        }
    }
    EXPECT_EQ(AtCompletion(), (std::vector<std::string>{Float(0.0f), Vector(2, 4, 8), "completed"}));
    EXPECT_FALSE(IsDestroyed(ObjectOf(scaled).gameObject));
    EXPECT_TRUE(IsDestroyed(scaled));
    ExpectAt(ObjectOf(scaled).localScale, {2, 4, 8}, "final scale");
}

TEST_F(ValueTweenerTest, StopRaisesNothingAndHandlersKeepTheirClass)
{
    ValueTweener* tweener = NewTweener();
    tweener->TweenPosition(ValueTweener::EaseKind::Linear, {0, 0, 0}, {1, 1, 1}, 1.0f);
    tweener->Stop();
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(IsDestroyed(ObjectOf(tweener).gameObject));
    EXPECT_EQ(TweenEngine2::registry->get_Count(), 0);

    // Fresh tweeners share the no-op handlers; a foreign delegate class is refused.
    ValueTweener* a = NewTweener(false);
    ValueTweener* b = NewTweener(false);
    EXPECT_EQ(a->Completed, b->Completed);
    EXPECT_EQ(a->FloatChanged, b->FloatChanged);
    // A foreign delegate class: combined with the no-op, the class library's error for unlike
    // delegates; alone in the field, the invalid cast. The field is left as it was.
    auto* wrong = reinterpret_cast<ValueTweener::CompletedHandler*>(
        NewStaticDelegate<ValueTweener::FloatHandler, &TweenerProbe::OnFloat>());
    EXPECT_EQ(ThrownClass([&] { a->add_Completed(wrong); }), "ArgumentException");
    EXPECT_EQ(a->Completed, b->Completed);
    a->remove_Completed(ValueTweener::s_NoCompleted);
    EXPECT_EQ(a->Completed, nullptr);
    EXPECT_EQ(ThrownClass([&] { a->add_Completed(wrong); }), "InvalidCastException");
    EXPECT_EQ(a->Completed, nullptr);
    b->OnTweenComplete();
    EXPECT_TRUE(Reports().empty());
    // With every handler removed, raising is the null-reference error.
    EXPECT_EQ(ThrownClass([&] { a->OnTweenComplete(); }), "NullReferenceException");
}
} // namespace ValueTweenerTests
} // namespace TweenTests
