#include "Managed/EngineApi/core/CoreModulePlayables.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Director/Core/ScriptFieldPath.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <utility>

namespace Managed::DirectorFieldTests
{
using VorunEngine::Playables::PlayableBehaviour;

struct Tint
{
    float r;
    float g;
};

struct FieldsBase : PlayableBehaviour
{
    double speed;
};

struct FieldsBehaviour : FieldsBase
{
    float amount;
    bool enabled;
    int32_t count;
    Tint tint;
    static inline float s_Shared = 0.0f;
};

TORVIC_CLASS("DirectorFieldTests.dll", Tint, System::ValueType, "DirectorFieldTests", "Tint",
             kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("r", &Tint::r, kTorvicFieldPublic);
    Field("g", &Tint::g, kTorvicFieldPublic);
}
TORVIC_CLASS("DirectorFieldTests.dll", FieldsBase, PlayableBehaviour, "DirectorFieldTests", "FieldsBase",
             kTorvicTypePublic)
{
    Field("speed", &FieldsBase::speed, kTorvicFieldPublic);
}
TORVIC_CLASS("DirectorFieldTests.dll", FieldsBehaviour, FieldsBase, "DirectorFieldTests", "FieldsBehaviour",
             kTorvicTypePublic)
{
    Field("amount", &FieldsBehaviour::amount, kTorvicFieldPublic);
    Field("enabled", &FieldsBehaviour::enabled, kTorvicFieldPublic);
    Field("count", &FieldsBehaviour::count, kTorvicFieldPublic);
    Field("tint", &FieldsBehaviour::tint, kTorvicFieldPublic);
    StaticField("shared", &FieldsBehaviour::s_Shared, kTorvicFieldPublic);
}
} // namespace Managed::DirectorFieldTests

namespace
{
using Managed::DirectorFieldTests::FieldsBehaviour;

TEST(ScriptFieldPathTest, PathsResolveToBoolFloatAndDoubleFieldsOnly)
{
    EnsureTestScriptingRuntime();
    ScriptingObjectPtr object = ScriptingObjectNew(TorvicClassOf<FieldsBehaviour>());
    ASSERT_NE(object, nullptr);
    const FieldsBehaviour& fields = *reinterpret_cast<const FieldsBehaviour*>(object);
    auto offsetOf = [&](const void* member)
    { return static_cast<int32_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(object)); };
    struct Row
    {
        const char* path;
        bool resolves;
        int32_t typeCode;
        int32_t offset;
    };
    const Row rows[] = {
        {"amount", true, kScriptFieldFloat, offsetOf(&fields.amount)},
        {"speed", true, kScriptFieldDouble, offsetOf(&fields.speed)},
        {"enabled", true, kScriptFieldBool, offsetOf(&fields.enabled)},
        {"tint.g", true, kScriptFieldFloat, offsetOf(&fields.tint.g)},
        {"count", false, 0, 0},
        {"tint", false, 0, 0},
        {"Amount", false, 0, 0},
        {"tint.b", false, 0, 0},
        {"amount.r", false, 0, 0},
        {"shared", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Row& row : rows)
    {
        ScriptFieldLocation location = {-1, -1, -1};
        EXPECT_EQ(ResolveScriptFieldPath(row.path, object, location), row.resolves) << row.path;
        if (!row.resolves)
            continue;
        EXPECT_EQ(location.typeCode, row.typeCode) << row.path;
        EXPECT_EQ(location.offset, row.offset) << row.path;
        EXPECT_EQ(location.reserved, 0);
    }
}

TEST(ScriptFieldPathTest, WritesStoreTheValueInTheFieldsType)
{
    EnsureTestScriptingRuntime();
    ScriptingObjectPtr object = ScriptingObjectNew(TorvicClassOf<FieldsBehaviour>());
    FieldsBehaviour& fields = *reinterpret_cast<FieldsBehaviour*>(object);
    ScriptFieldLocation location{};
    ASSERT_TRUE(ResolveScriptFieldPath("tint.g", object, location));
    WriteScriptFieldValue(location, object, 0.75f);
    EXPECT_EQ(fields.tint.g, 0.75f);
    EXPECT_EQ(fields.tint.r, 0.0f);
    ASSERT_TRUE(ResolveScriptFieldPath("speed", object, location));
    WriteScriptFieldValue(location, object, 2.5f);
    EXPECT_EQ(fields.speed, 2.5);
    ASSERT_TRUE(ResolveScriptFieldPath("enabled", object, location));
    for (const auto& [value, stored] :
         {std::pair{0.0005f, false}, std::pair{-0.002f, true}, std::pair{1.0f, true}, std::pair{0.0f, false}})
    {
        WriteScriptFieldValue(location, object, value);
        EXPECT_EQ(fields.enabled, stored) << value;
    }
}
} // namespace
