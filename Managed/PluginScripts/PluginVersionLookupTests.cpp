// The version lookup over test classes in three assemblies: a record class with its finder and
// version property, and version holders in the plug-in scripts' assembly and in two others.
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/PluginVersionLookup.h"
#include "Managed/PluginScripts/TweenEngineTestFixture.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Managed::VersionLookupTests
{
struct Anchor : System::Object
{
};

struct Record : System::Object
{
    // What the finder returns (a record or null), the version it gives, and the anchor it was given.
    static inline bool s_Finds = true;
    static inline System::Object* s_Version = nullptr;
    static inline System::Type* s_Anchor = nullptr;

    static Record* FindForType(System::Type* anchor)
    {
        s_Anchor = anchor;
        return s_Finds ? reinterpret_cast<Record*>(torvic_object_new(TorvicClassOf<Record>())) : nullptr;
    }
    System::Object* get_version() { return s_Version; }
};

// Holders of the same name in two assemblies, one in the plug-in scripts' assembly, and one there
// without the field.
struct FirstHolder : System::Object
{
    static inline System::Object* Text = nullptr;
};
struct SecondHolder : System::Object
{
    static inline System::Object* Text = nullptr;
};
struct PluginHolder : System::Object
{
    static inline System::Object* Text = nullptr;
};
struct FieldlessHolder : System::Object
{
};

TORVIC_CLASS("VersionLookupTests.dll", Anchor, System::Object, "VersionTests", "Anchor", kTorvicTypePublic) {}
TORVIC_CLASS("VersionLookupTests.dll", Record, System::Object, "VersionTests", "Record", kTorvicTypePublic)
{
    Method<&Record::FindForType>("FindForType");
    Method<&Record::get_version>("get_version", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
TORVIC_CLASS("VersionLookupTests.dll", FirstHolder, System::Object, "VersionTests", "Holder", kTorvicTypePublic)
{
    StaticField("Text", &FirstHolder::Text);
}
TORVIC_CLASS("VersionLookupOtherTests.dll", SecondHolder, System::Object, "VersionTests", "Holder", kTorvicTypePublic)
{
    StaticField("Text", &SecondHolder::Text);
}
TORVIC_CLASS(kPluginScriptsAssembly, PluginHolder, System::Object, "VersionTests", "PluginHolder", kTorvicTypePublic)
{
    StaticField("Text", &PluginHolder::Text);
}
TORVIC_CLASS(kPluginScriptsAssembly, FieldlessHolder, System::Object, "VersionTests", "FieldlessHolder",
             kTorvicTypePublic)
{
}
} // namespace Managed::VersionLookupTests

namespace PluginVersionLookupTests
{
using namespace Managed;
using namespace Managed::VersionLookupTests;
using Sources = PluginVersionLookup::Sources;

constexpr Sources kRecordOnly = {
    "VersionTests.Record", "VersionTests.Anchor", "FindForType", "version", "VersionTests.Missing", "Text"};

Sources WithHolder(const char* holder, const char* field = "Text")
{
    Sources sources = kRecordOnly;
    sources.holderType = holder;
    sources.holderField = field;
    return sources;
}

System::Object* TextObject(const char* text) { return reinterpret_cast<System::Object*>(ScriptText(text)); }

System::Object* Number(int32_t value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<int32_t>(), &value));
}

// The version text ("null" for none), or the class of what the lookup raised.
std::string Lookup(const Sources& sources)
{
    try
    {
        TorvicString* version = PluginVersionLookup::GetVersionText(sources);
        return version != nullptr ? TorvicStringToUtf8(version) : "null";
    }
    catch (const TorvicManagedException& e)
    {
        return e.GetObject()->klass->name;
    }
}

class PluginVersionLookupTest : public TweenTests::TweenEngineTest
{
  protected:
    void SetUp() override
    {
        TweenEngineTest::SetUp();
        Record::s_Finds = true;
        Record::s_Version = TextObject("2.7.1");
        Record::s_Anchor = nullptr;
        FirstHolder::Text = SecondHolder::Text = PluginHolder::Text = nullptr;
    }
    void TearDown() override
    {
        Record::s_Version = nullptr;
        Record::s_Anchor = nullptr;
        FirstHolder::Text = SecondHolder::Text = PluginHolder::Text = nullptr;
        TweenEngineTest::TearDown();
    }
};

TEST_F(PluginVersionLookupTest, TheRecordGivesItsVersionWhenItsAssemblyFinderAndTextPropertyAllExist)
{
    EXPECT_EQ(Lookup(PluginVersionLookup::kSources), "Unknown") << "nothing in the system gives a version";
    EXPECT_EQ(Lookup(kRecordOnly), "2.7.1");
    ASSERT_NE(Record::s_Anchor, nullptr);
    EXPECT_EQ(Record::s_Anchor->_impl, TorvicClassOf<Anchor>()) << "the finder takes the anchor's type";

    const auto changed = [](const char* Sources::*member, const char* value)
    {
        Sources sources = kRecordOnly;
        sources.*member = value;
        return sources;
    };
    const struct
    {
        const char* what;
        Sources sources;
    } missing[] = {
        {"no record class", changed(&Sources::recordType, "VersionTests.Missing")},
        {"no anchor class", changed(&Sources::anchorType, "VersionTests.Missing")},
        {"the anchor in another assembly", changed(&Sources::anchorType, "VersionTests.PluginHolder")},
        {"no finder", changed(&Sources::findMethod, "FindAll")},
        {"no version property", changed(&Sources::versionProperty, "name")},
    };
    for (const auto& c : missing)
        EXPECT_EQ(Lookup(c.sources), "Unknown") << c.what;

    Record::s_Version = Number(2);
    EXPECT_EQ(Lookup(kRecordOnly), "Unknown") << "a version that is no text";
    Record::s_Version = TextObject("2.7.1");
    Record::s_Finds = false;
    EXPECT_EQ(Lookup(kRecordOnly), "Unknown") << "the finder finds no record";
}

TEST_F(PluginVersionLookupTest, AHolderInThePluginAssemblyAnswersWithItsFieldAsItIs)
{
    const struct
    {
        const char* what;
        const char* holder;
        const char* field;
        System::Object* value;
        const char* expected;
    } cases[] = {
        {"a text", "VersionTests.PluginHolder", "Text", TextObject("3.1"), "3.1"},
        {"null", "VersionTests.PluginHolder", "Text", nullptr, "null"},
        {"no text", "VersionTests.PluginHolder", "Text", Number(3), "InvalidCastException"},
        {"no such field", "VersionTests.PluginHolder", "Version", TextObject("3.1"), "2.7.1"},
        {"a holder without fields", "VersionTests.FieldlessHolder", "Text", TextObject("3.1"), "2.7.1"},
    };
    for (const auto& c : cases)
    {
        PluginHolder::Text = c.value;
        EXPECT_EQ(Lookup(WithHolder(c.holder, c.field)), c.expected) << c.what;
    }
}

TEST_F(PluginVersionLookupTest, HoldersOfOtherAssembliesAreScannedAndTheLastWithAValueWins)
{
    // The assembly made later comes later in the domain's list.
    std::vector<TorvicImage*> images = TorvicLoadedImages();
    const auto position = [&](const char* name)
    { return std::find(images.begin(), images.end(), torvic_image_loaded(name)) - images.begin(); };
    const bool firstComesFirst = position("VersionLookupTests.dll") < position("VersionLookupOtherTests.dll");
    const struct
    {
        System::Object* first;
        System::Object* second;
        const char* expected;
    } cases[] = {
        {TextObject("4.0"), TextObject("5.0"), firstComesFirst ? "5.0" : "4.0"},
        {TextObject("4.0"), nullptr, "4.0"},
        {nullptr, TextObject("5.0"), "5.0"},
        {nullptr, nullptr, "2.7.1"},
        {Number(4), nullptr, "InvalidCastException"},
    };
    for (const auto& c : cases)
    {
        FirstHolder::Text = c.first;
        SecondHolder::Text = c.second;
        EXPECT_EQ(Lookup(WithHolder("VersionTests.Holder")), c.expected);
    }
    EXPECT_EQ(Lookup(WithHolder("VersionTests.Holder", "Version")), "2.7.1") << "no holder has the field";
}

TEST_F(PluginVersionLookupTest, TheMajorVersionIsTheNumberBeforeTheFirstPoint)
{
    const struct
    {
        System::Object* version;
        int32_t major;
        const char* warning; // null: none
    } cases[] = {
        {TextObject("2.7.1"), 2, nullptr},
        {TextObject("12"), 12, nullptr},
        {TextObject("Unknown"), 0, nullptr},
        {TextObject("v2.7"), 0, "Input string was not in a correct format."},
        {TextObject("99999999999.1"), 0, "Value was either too large or too small for an Int32."},
    };
    for (const auto& c : cases)
    {
        Record::s_Version = c.version;
        const size_t mark = m_Engine.logged.size();
        EXPECT_EQ(PluginVersionLookup::GetMajorVersion(kRecordOnly), c.major)
            << TorvicStringToUtf8(reinterpret_cast<TorvicString*>(c.version));
        const std::vector<std::string> logged(m_Engine.logged.begin() + static_cast<std::ptrdiff_t>(mark),
                                              m_Engine.logged.end());
        if (c.warning == nullptr)
            EXPECT_TRUE(logged.empty()) << logged.front();
        else
            EXPECT_EQ(logged, std::vector<std::string>{std::string("2 PluginVersionLookup: the version's major part "
                                                                   "is no number: ") +
                                                       c.warning});
    }
    PluginHolder::Text = nullptr;
    EXPECT_EQ(
        CorlibRaisedClassName([] { PluginVersionLookup::GetMajorVersion(WithHolder("VersionTests.PluginHolder")); }),
        "NullReferenceException");
    EXPECT_EQ(PluginVersionLookup::GetMajorVersion(), 0);
}
} // namespace PluginVersionLookupTests
