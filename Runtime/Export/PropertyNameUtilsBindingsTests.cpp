#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using PropertyNameUtilsBindingsTest = BindingTest;

struct PropertyName
{
    int32_t id;
};

TEST_F(PropertyNameUtilsBindingsTest, ANameIsTheCRC32OfItsUTF8Text)
{
    auto fromString = Icall<int32_t(ScriptingStringPtr, PropertyName*)>(
        "VorunEngine.PropertyNameUtils::PropertyNameFromString_Injected(System.String,VorunEngine.PropertyName&)");
    struct Case
    {
        const char* text;
        uint32_t crc;
    };
    // "123456789" is the CRC-32 check value; "\xC3\xA9" is U+00E9 as UTF-8. The long names
    // hash ASCII units in more than one run, the second with U+00E9 after 320 of them.
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "_MainTex";
    const std::string longNameWithAccent = longName + "\xC3\xA9";
    for (const Case& c : {Case{"123456789", 0xCBF43926u}, Case{"", 0u}, Case{"\xC3\xA9", 0x0E048D3Eu},
                          Case{longName.c_str(), 0x73AB99A7u}, Case{longNameWithAccent.c_str(), 0x6691FF5Bu}})
    {
        PropertyName name = {-1};
        const int32_t returned = fromString(ScriptingStringNew(c.text), &name);
        EXPECT_EQ(static_cast<uint32_t>(name.id), c.crc) << c.text;
        EXPECT_EQ(static_cast<uint32_t>(returned), c.crc) << "the id is also returned: " << c.text;
    }
    PropertyName name = {-1};
    EXPECT_EQ(fromString(nullptr, &name), 0);
    EXPECT_EQ(name.id, 0);
}
} // namespace
