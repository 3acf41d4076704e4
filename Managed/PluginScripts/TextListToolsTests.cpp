#include "Managed/PluginScripts/TextListTools.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace TextListToolsTests
{
using Managed::TextListTools;
using Managed::System::Collections::Generic::List;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

TorvicString* Text(const char* text)
{
    return text == nullptr ? nullptr : torvic_string_new_utf8(text, std::strlen(text));
}

TorvicArrayOf<TorvicString*>* Texts(const std::vector<const char*>& texts)
{
    TorvicArrayOf<TorvicString*>* array = TorvicNewArrayOf<TorvicString*>(static_cast<int32_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        TorvicArrayAt(array, static_cast<int64_t>(i)) = Text(texts[i]);
    return array;
}

std::vector<std::string> Pieces(TorvicArrayOf<TorvicString*>* array)
{
    std::vector<std::string> pieces;
    for (int32_t i = 0; i < TorvicArrayLength(array); ++i)
        pieces.push_back(TorvicStringToUtf8(TorvicArrayAt(array, i)));
    return pieces;
}

TEST(TextListTools, JoinPutsTheSeparatorBetweenEachTwoTextsInBothForms)
{
    EnsureTestScriptingRuntime();
    EXPECT_EQ(TorvicStringToUtf8(TextListTools::Join(static_cast<TorvicArrayOf<TorvicString*>*>(nullptr), Text(","))),
              "");
    struct Case
    {
        std::vector<const char*> texts;
        const char* separator;
        const char* joined;
    };
    for (const Case& c : {
             Case{{}, ",", ""},
             Case{{"one"}, ",", "one"},
             Case{{"a", "b", "c"}, ",", "a,b,c"},
             Case{{"a", "", "c"}, " - ", "a -  - c"},
             Case{{"a", nullptr, "c"}, ";", "a;;c"},
             Case{{"x", "y"}, nullptr, "xy"},
             Case{{"\xc3\xa9t\xc3\xa9", "hiver"}, "\xe2\x80\x94", "\xc3\xa9t\xc3\xa9\xe2\x80\x94hiver"},
         })
    {
        TorvicArrayOf<TorvicString*>* array = Texts(c.texts);
        EXPECT_EQ(TorvicStringToUtf8(TextListTools::Join(array, Text(c.separator))), c.joined) << c.joined;
        auto* list = List<TorvicString*>::New();
        for (int32_t i = 0; i < TorvicArrayLength(array); ++i)
            list->Add(TorvicArrayAt(array, i));
        EXPECT_EQ(TorvicStringToUtf8(TextListTools::Join(list, Text(c.separator))), c.joined) << c.joined;
    }
    EXPECT_EQ(CoreModuleValueTests::ThrownClass(
                  [] { TextListTools::Join(static_cast<List<TorvicString*>*>(nullptr), Text(",")); }),
              "ArgumentNullException");
}

TEST(TextListTools, SplitUntilMarkerStopsBeforeTheFirstMarkerPiece)
{
    EnsureTestScriptingRuntime();
    struct Case
    {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    for (const Case& c : {
             Case{"a|b|c", "|", {"a", "b", "c"}},
             Case{"END|a|b", "|", {}},
             Case{"a|b|END|c|END", "|", {"a", "b"}},
             Case{"a||b|", "|", {"a", "", "b", ""}},
             Case{"a::b::ENDING", "::", {"a", "b", "ENDING"}},
             Case{"aENDb", "|", {"aENDb"}},
             Case{"a|b", "", {"a|b"}},
             Case{"END", "", {}},
             Case{"", "|", {""}},
         })
        EXPECT_EQ(Pieces(TextListTools::SplitUntilMarker(Text(c.text), Text(c.separator))), c.pieces) << c.text;
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([] { TextListTools::SplitUntilMarker(nullptr, Text("|")); }),
              "NullReferenceException");
}
} // namespace TextListToolsTests
