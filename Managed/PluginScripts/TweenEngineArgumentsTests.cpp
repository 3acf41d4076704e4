// Argument tables: Hash, normalisation, registration with Attach and the component's adoption of
// its table, with the enumeration rule.
#include "Managed/PluginScripts/TweenEngineTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cmath>
#include <functional>
#include <type_traits>

namespace TweenTests
{
namespace TweenEngineArgumentsTests
{
using Hashtable = System::Collections::Hashtable;
using CoreModuleValueTests::ThrownClass;

float FloatAt(Hashtable* table, const char* key)
{
    System::Object* value =
        table->get_Item(reinterpret_cast<System::Object*>(torvic_string_new_utf8(key, std::strlen(key))));
    EXPECT_NE(value, nullptr) << key;
    if (value == nullptr)
        return NAN;
    EXPECT_EQ(value->klass, TorvicClassOf<float>()) << key;
    return *static_cast<float*>(torvic_object_unbox(value));
}

TEST_F(TweenEngineTest, HashPairsItemsAndRefusesAnOddCount)
{
    EXPECT_EQ(TweenEngine::Hash(Items({Key("a"), Box(1), Key("b")})), nullptr);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0].rfind("0 ", 0), 0u) << Logged()[0]; // an error

    Hashtable* empty = TweenEngine::Hash(Items({}));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->get_Count(), 0);

    Hashtable* table = TweenEngine2::Hash(Items({Key("xaxis"), Box(2), Key("easing"), Key("SineIn")}));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_Count(), 2);
    EXPECT_EQ(ThrownClass(
                  [&] {
                      TweenEngine::Hash(Items({Key("a"), Box(1), Key("a"), Box(2)}));
                  }),
              "ArgumentException");
}

TEST_F(TweenEngineTest, NormalizeConvertsNumbersInTheCallersTableAndLowersKeys)
{
    Hashtable* caller = TweenEngine::Hash(Items({Key("Duration"), Box<int32_t>(2), Key("STARTDELAY"), Box(0.1),
                                                 Key("label"), Key("Keep"), Key("uselocal"), Box(true)}));
    Hashtable* normal = TweenEngine::NormalizeArgs(caller);
    // The caller's own table now holds floats under its own keys.
    EXPECT_EQ(FloatAt(caller, "Duration"), 2.0f);
    EXPECT_EQ(FloatAt(caller, "STARTDELAY"), 0.1f);
    EXPECT_EQ(FloatAt(normal, "duration"), 2.0f);
    EXPECT_EQ(FloatAt(normal, "startdelay"), 0.1f);
    EXPECT_EQ(TorvicStringToUtf8(reinterpret_cast<TorvicString*>(normal->get_Item(Key("label")))), "Keep");
    EXPECT_EQ(normal->get_Item(Key("uselocal"))->klass, TorvicClassOf<bool>());
    EXPECT_FALSE(normal->Contains(Key("Duration")));
    EXPECT_EQ(normal->get_Count(), 4);

    Hashtable* clash = TweenEngine::Hash(Items({Key("Easing"), Box(1), Key("easing"), Box(2)}));
    EXPECT_EQ(ThrownClass([&] { TweenEngine::NormalizeArgs(clash); }), "ArgumentException");
}

TEST_F(TweenEngineTest, AttachRegistersNewestFirstAndEachComponentAdoptsItsOwnTable)
{
    FakeObject& target = MakeObject();
    Hashtable* first = TweenEngine::NormalizeArgs(TweenEngine::Hash(Items({Key("kind"), Key("travel")})));
    Hashtable* second =
        TweenEngine::NormalizeArgs(TweenEngine::Hash(Items({Key("kind"), Key("turn"), Key("tweenid"), Key("mine")})));
    TweenEngine::Attach(target.gameObject, first);
    TweenEngine::Attach(target.gameObject, second);

    ASSERT_EQ(TweenEngine::registry->get_Count(), 2);
    EXPECT_EQ(TweenEngine::registry->get_Item(0), second);
    EXPECT_EQ(TweenEngine::registry->get_Item(1), first);
    EXPECT_EQ(TweenEngine2::registry->get_Count(), 0);
    ASSERT_EQ(target.components.size(), 2u);
    auto* older = reinterpret_cast<TweenEngine*>(target.components[0]);
    auto* newer = reinterpret_cast<TweenEngine*>(target.components[1]);
    EXPECT_EQ(older->klass, TorvicClassOf<TweenEngine>());
    EXPECT_EQ(older->args, first);
    EXPECT_EQ(newer->args, second);
    EXPECT_EQ(TorvicStringToUtf8(newer->tweenId), "mine");
    EXPECT_EQ(first->get_Item(Key("object")), reinterpret_cast<System::Object*>(target.gameObject));

    // A new id: a version-4 guid's 36 lower-case characters.
    const std::string id = TorvicStringToUtf8(older->tweenId);
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[8], '-');
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
    EXPECT_EQ(older->ownTransform, target.transform);
    EXPECT_EQ(TorvicStringToUtf8(older->kind), "travel");
}

TEST_F(TweenEngineTest, AdoptionReadsDefaultsValuesAndTheRigidBody)
{
    m_Engine.realTime = 12.5f;
    FakeObject& plain = MakeObject();
    FakeObject& body = MakeObject();
    body.hasRigidbody = true;
    TweenEngine::Attach(plain.gameObject, TweenEngine::NormalizeArgs(TweenEngine::Hash(Items({}))));
    TweenEngine::Attach(body.gameObject, TweenEngine::NormalizeArgs(TweenEngine::Hash(Items(
                                             {Key("duration"), Box(3), Key("startdelay"), Box(0.5f), Key("uselocal"),
                                              Box(true), Key("unscaled"), Box(true), Key("label"), Key("hop")}))));
    auto* defaults = reinterpret_cast<TweenEngine*>(plain.components[0]);
    EXPECT_EQ(defaults->duration, 1.0f);
    EXPECT_EQ(defaults->startDelay, 0.0f);
    EXPECT_EQ(defaults->easing, 16);
    EXPECT_EQ(defaults->loopMode, 0);
    EXPECT_EQ(defaults->space, 1);
    EXPECT_EQ(defaults->colorProperty, 0);
    EXPECT_FALSE(defaults->useLocal);
    EXPECT_FALSE(defaults->useRealTime);
    EXPECT_FALSE(defaults->usesRigidbody);
    EXPECT_EQ(defaults->label, nullptr);
    EXPECT_NE(defaults->easeFunction, nullptr);
    EXPECT_EQ(defaults->lastRealTime, 12.5f);

    auto* given = reinterpret_cast<TweenEngine*>(body.components[0]);
    EXPECT_EQ(given->duration, 3.0f);
    EXPECT_EQ(given->startDelay, 0.5f);
    EXPECT_TRUE(given->useLocal);
    EXPECT_TRUE(given->useRealTime);
    EXPECT_TRUE(given->usesRigidbody);
    EXPECT_EQ(TorvicStringToUtf8(given->label), "hop");
    EXPECT_TRUE(Logged().empty());
}

// The enumeration rule for the four enumeration keys, in each class.
TEST_F(TweenEngineTest, EnumerationRule)
{
    auto boxLoop = [](auto value) { return CoreModuleValueTests::Box(value); };
    struct Row
    {
        const char* what;
        const char* key;
        std::function<System::Object*()> value;
        int32_t expected;
        bool warns;
    };
    const Row rows[] = {
        {"lower-case name", "repeat", [] { return Key("backandforth"); }, 2, false},
        {"upper-case name", "repeat", [] { return Key("BACKANDFORTH"); }, 2, false},
        {"number as text", "repeat", [] { return Key("2"); }, 2, false},
        {"unknown text", "repeat", [] { return Key("sometimes"); }, 0, true},
        {"plain integer", "repeat", [] { return Box<int32_t>(2); }, 0, true},
        {"own enumeration", "repeat", [&] { return boxLoop(TweenEngine::LoopMode::Repeat); }, 1, false},
        {"the other class's enumeration", "repeat", [&] { return boxLoop(TweenEngine2::LoopMode::Repeat); }, 0, true},
        {"easing by name", "easing", [] { return Key("quadraticinout"); }, 4, false},
        {"easing plain integer", "easing", [] { return Box<int32_t>(4); }, 16, true},
        {"easing unknown", "easing", [] { return Key("wobbly"); }, 16, true},
        {"easing number text", "easing", [] { return Key("21"); }, 21, false},
        {"colour property name", "colorproperty", [] { return Key("_emissioncolor"); }, 1, false},
        {"colour property unknown", "colorproperty", [] { return Key("_Tint"); }, 0, true},
        {"space by name", "coordspace", [] { return Key("World"); }, 0, false},
        {"space unknown", "coordspace", [] { return Key("galaxy"); }, 1, true},
        {"space value", "coordspace", [] { return CoreModuleValueTests::Box(Api::Space::World); }, 0, false},
    };
    for (const Row& row : rows)
    {
        Logged().clear();
        FakeObject& target = MakeObject();
        TweenEngine::Attach(target.gameObject,
                            TweenEngine::NormalizeArgs(TweenEngine::Hash(Items({Key(row.key), row.value()}))));
        auto* component = reinterpret_cast<TweenEngine*>(target.components.back());
        const std::string key = row.key;
        const int32_t actual = key == "repeat"          ? component->loopMode
                               : key == "easing"        ? component->easing
                               : key == "colorproperty" ? component->colorProperty
                                                        : component->space;
        EXPECT_EQ(actual, row.expected) << row.what;
        ASSERT_EQ(Logged().size(), row.warns ? 1u : 0u) << row.what;
        if (row.warns)
        {
            EXPECT_EQ(Logged()[0].rfind("2 ", 0), 0u) << row.what << ": " << Logged()[0];
        }
    }
}

TEST_F(TweenEngineTest, EasingThirtyTwoBindsNoCurveAndAWrongTypeRaises)
{
    FakeObject& target = MakeObject();
    TweenEngine::Attach(target.gameObject,
                        TweenEngine::NormalizeArgs(TweenEngine::Hash(Items({Key("easing"), Key("Impulse")}))));
    auto* kick = reinterpret_cast<TweenEngine*>(target.components[0]);
    EXPECT_EQ(kick->easing, 32);
    EXPECT_EQ(kick->easeFunction, nullptr);

    // A duration that is text fails the component's Awake with the cast error.
    FakeObject& other = MakeObject();
    Hashtable* bad = TweenEngine::NormalizeArgs(TweenEngine::Hash(Items({Key("duration"), Key("long")})));
    TweenEngine::registry->Insert(0, bad);
    bad->set_Item(Key("object"), reinterpret_cast<System::Object*>(other.gameObject));
    auto* component = NewManaged<TweenEngine>();
    m_Engine.owners[component] = &other;
    EXPECT_EQ(ThrownClass([&] { component->AdoptArgs(); }), "InvalidCastException");
}

// A component built over a table keeps that very table unless a registered one names its object,
// in both classes.
TEST_F(TweenEngineTest, TheTableConstructorKeepsItsTableUnlessARegisteredOneNamesTheObject)
{
    auto run = [&](auto* component, auto attach)
    {
        FakeObject& own = MakeObject();
        FakeObject& elsewhere = MakeObject();
        Hashtable* given = TweenEngine2::NormalizeArgs(TweenEngine2::Hash(Items({Key("duration"), Box(4.0f)})));
        Hashtable* registered = TweenEngine2::NormalizeArgs(TweenEngine2::Hash(Items({Key("duration"), Box(7.0f)})));
        component->Construct(given);
        EXPECT_EQ(component->args, given);
        m_Engine.owners[component] = &own;
        attach(elsewhere.gameObject, registered);
        component->Awake();
        EXPECT_EQ(component->args, given);
        EXPECT_EQ(component->duration, 4.0f);

        auto* second = NewManaged<std::remove_pointer_t<decltype(component)>>();
        second->Construct(given);
        m_Engine.owners[second] = &elsewhere;
        second->Awake();
        EXPECT_EQ(second->args, registered);
        EXPECT_EQ(second->duration, 7.0f);
    };
    run(NewManaged<TweenEngine>(), &TweenEngine::Attach);
    run(NewManaged<TweenEngine2>(), &TweenEngine2::Attach);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(TweenEngineTest, AComponentWithoutARegisteredTableLogsAndDestroysItself)
{
    FakeObject& target = MakeObject();
    auto* component = NewManaged<TweenEngine2>();
    m_Engine.owners[component] = &target;
    component->Awake();
    EXPECT_EQ(component->args, nullptr);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0].rfind("0 ", 0), 0u);
    ASSERT_EQ(m_Engine.destroyed.size(), 1u);
    EXPECT_EQ(m_Engine.destroyed[0], component);
}
} // namespace TweenEngineArgumentsTests
} // namespace TweenTests
