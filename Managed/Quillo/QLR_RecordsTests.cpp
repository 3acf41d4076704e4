// The package's plain records: their constructors and the text forms of the sprite-sheet records.
#include "Managed/Quillo/QLR_MinMaxArea.h"
#include "Managed/Quillo/QLR_MinMaxBox.h"
#include "Managed/Quillo/QLR_NotificationArgs.h"
#include "Managed/Quillo/QLR_SpriteSheetRect.h"
#include "Managed/Quillo/QLR_SpriteSheetSize.h"
#include "Managed/Quillo/QuilloNew.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Managed::Quillo;

// Turns each unit into one char without encoding, which is enough for the ASCII text compared
// here.
std::string Utf8(TorvicString* text) { return std::string(text->chars, text->chars + text->length); }

TEST(QLR_RecordsTest, TheRecordsKeepWhatTheyAreGiven)
{
    EnsureTestScriptingRuntime();
    // This is 2 to the power 31, which a float holds exactly, so the equality checks below are
    // sound.
    const float big = 2147483648.0f;
    QLR_MinMaxBox box{};
    box.Construct({big, big}, {-big, -big});
    EXPECT_EQ(box.min.x, big);
    EXPECT_EQ(box.max.y, -big) << "a start box with min above max is kept as it is";
    QLR_MinMaxArea area{};
    area.Construct({1, 2}, {3, 4});
    EXPECT_EQ(area.min.y, 2.0f);
    EXPECT_EQ(area.max.x, 3.0f);

    // The type of the second argument chooses the constructor; the field that constructor does not
    // set must read as null or 0.
    auto* withNumber = QuilloNew<QLR_NotificationArgs>(7, 1.5f);
    EXPECT_EQ(withNumber->code, 7);
    EXPECT_EQ(withNumber->floatValue, 1.5f);
    EXPECT_EQ(withNumber->objectValue, nullptr);
    auto* withObject = QuilloNew<QLR_NotificationArgs>(8, static_cast<Managed::System::Object*>(withNumber));
    EXPECT_EQ(withObject->objectValue, withNumber);
    EXPECT_EQ(withObject->floatValue, 0.0f);
}

TEST(QLR_RecordsTest, SpriteSheetRecordsPrintTheirValuesAfterTheirLabels)
{
    EnsureTestScriptingRuntime();
    // The initializers are x, y, width and height, but the text puts height before width, so
    // -4.125 is printed ahead of 30. It also pins the rounding: -4.125 lies exactly between two
    // results and must go away from zero, to -4.13.
    QLR_SpriteSheetRect rect{1.0f, 2.5f, 30.0f, -4.125f};
    EXPECT_EQ(Utf8(rect.ToString()), "x: 1.00 y: 2.50 h: -4.13 w: 30.00");
    QLR_SpriteSheetSize size{64.0f, 0.0f};
    EXPECT_EQ(Utf8(size.ToString()), "w: 64.00 h: 0.00");
}
} // namespace
