#include "Managed/EngineApi/core/CoreModuleInput.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace CoreModuleInputTests
{
using Managed::VorunEngine::Touch;

struct TouchField
{
    const char* name;
    // In the record, without the boxed value's header.
    int32_t offset;
};

// The engine fills the 68-byte record whole, so each field sits where its native counterpart does.
TEST(TouchRecordTest, TheFieldsCarryTheirManagedNamesAtTheirOffsets)
{
    EnsureTestScriptingRuntime();
    const TouchField fields[] = {
        {"touchId", 0},   {"position", 4},         {"viewPosition", 12},  {"positionDelta", 20}, {"timeDelta", 28},
        {"tapCount", 32}, {"phase", 36},           {"kind", 40},          {"force", 44},         {"maximumForce", 48},
        {"radius", 52},   {"radiusTolerance", 56}, {"altitudeAngle", 60}, {"azimuthAngle", 64},
    };
    TorvicClass* klass = TorvicClassOf<Touch>();
    for (const TouchField& field : fields)
    {
        const TorvicField* found = torvic_class_get_field_from_name(klass, field.name);
        ASSERT_NE(found, nullptr) << field.name;
        EXPECT_EQ(found->offset, static_cast<int32_t>(kTorvicObjectHeaderSize) + field.offset) << field.name;
    }
}
} // namespace CoreModuleInputTests
