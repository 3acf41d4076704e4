#include "Platform/Torvic/ClassLibrary/CorlibGuid.h"
#include "Platform/Torvic/ClassLibrary/CorlibOverflowException.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace CorlibGuidTests
{
using Managed::System::Guid;

class CorlibGuid : public ::testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
};

TEST_F(CorlibGuid, EveryTextFormParsesToTheSameValueAndTheDefaultTextIsLowerCaseD)
{
    const char* const forms[] = {
        "0f8fad5b-d9cb-469f-a165-70867728950e",     "0F8FAD5BD9CB469FA16570867728950E",
        "{0f8fad5b-d9cb-469f-a165-70867728950e}",   "(0F8FAD5B-D9CB-469F-A165-70867728950E)",
        "  0f8fad5b-d9cb-469f-a165-70867728950e\t",
    };
    for (const char* form : forms)
    {
        Guid g = Guid::Parse(Text(form));
        EXPECT_EQ(TorvicStringToUtf8(g.ToString()), "0f8fad5b-d9cb-469f-a165-70867728950e") << form;
    }
    Guid g = Guid::Parse(Text(forms[0]));
    EXPECT_EQ(g._a, 0x0f8fad5b);
    EXPECT_EQ(g._k, 0x0e);
    EXPECT_EQ(TorvicStringToUtf8(g.ToString(Text("N"))), "0f8fad5bd9cb469fa16570867728950e");
    EXPECT_EQ(TorvicStringToUtf8(g.ToString(Text("b"))), "{0f8fad5b-d9cb-469f-a165-70867728950e}");
    EXPECT_EQ(TorvicStringToUtf8(g.ToString(Text("P"))), "(0f8fad5b-d9cb-469f-a165-70867728950e)");
    EXPECT_EQ(CorlibRaisedClassName([&] { g.ToString(Text("X")); }), "FormatException");

    torvic_class_init(TorvicClassOf<Guid>());
    EXPECT_EQ(TorvicStringToUtf8(Guid::s_Empty.ToString()), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(Guid::op_Equality(Guid::Parse(Text("00000000000000000000000000000000")), Guid::s_Empty));
    EXPECT_TRUE(Guid::op_Inequality(g, Guid::s_Empty));
}

TEST_F(CorlibGuid, MalformedTextRaisesFormatExceptionAndNullArgumentNull)
{
    const char* const bad[] = {
        "",
        "0f8fad5b-d9cb-469f-a165-70867728950",    // a digit short
        "0f8fad5b-d9cb-469f-a165-70867728950e0",  // a digit long
        "0f8fad5bd9cb-469f-a165-70867728950e---", // hyphens misplaced
        "{0f8fad5b-d9cb-469f-a165-70867728950e)", // mismatched brackets
        "0g8fad5b-d9cb-469f-a165-70867728950e",   // not hex
    };
    for (const char* text : bad)
        EXPECT_EQ(CorlibRaisedClassName([&] { Guid::Parse(Text(text)); }), "FormatException") << text;
    EXPECT_EQ(CorlibRaisedClassName([] { Guid::Parse(nullptr); }), "ArgumentNullException");
}

TEST_F(CorlibGuid, BoxedGuidsAreEqualOnlyToGuidsOfTheSameValue)
{
    Guid a = Guid::Parse(Text("0f8fad5b-d9cb-469f-a165-70867728950e"));
    Guid same = a;
    Guid other = a;
    other._k ^= 1;
    auto box = [](Guid& g)
    { return reinterpret_cast<Managed::System::Object*>(torvic_value_box(TorvicClassOf<Guid>(), &g)); };
    EXPECT_TRUE(a.Equals(box(same)));
    EXPECT_FALSE(a.Equals(box(other)));
    EXPECT_FALSE(a.Equals(static_cast<Managed::System::Object*>(nullptr)));
    EXPECT_EQ(a.GetHashCode(), same.GetHashCode());
    EXPECT_TRUE(torvic_class_is_subclass_of(TorvicClassOf<Managed::System::OverflowException>(),
                                            TorvicClassOf<Managed::System::ArithmeticException>(), false));
}
TEST_F(CorlibGuid, NewGuidsAreRandomVersionFourInTheLowerCaseDForm)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const std::string text = TorvicStringToUtf8(Guid::NewGuid().ToString());
        ASSERT_EQ(text.size(), 36u) << text;
        for (size_t k = 0; k < text.size(); ++k)
        {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(text[k], '-') << text;
            else
                EXPECT_NE(std::strchr("0123456789abcdef", text[k]), nullptr) << text;
        }
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::strchr("89ab", text[19]), nullptr) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 64u);
}
} // namespace CorlibGuidTests
