/*
 * Checks formatting into new strings and into caller buffers, with most of the weight on the
 * limits where text is cut.
 */
#include "Runtime/Utilities/FormatString.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(FormatString, FormatsIntoANewString)
{
    EXPECT_EQ(FormatString("%s=%d", "x", 5), "x=5");
    EXPECT_EQ(FormatString("%s", ""), "");
    EXPECT_EQ(FormatString("plain").get_memory_label(), MemLabelId(kMemString));
}

TEST(FormatString, LongResultsAreCutAt10239Characters)
{
    const std::string big(20000, 'a');
    const EngineString cut = FormatString("%s", big.c_str());
    EXPECT_EQ(cut.size(), kFormatStringMaxLength);
    EXPECT_EQ(cut.to_std_string(), big.substr(0, kFormatStringMaxLength));

    // The longest text that fits must come back whole; a limit off by one would drop its last
    // character.
    const std::string exact(kFormatStringMaxLength, 'b');
    EXPECT_EQ(FormatString("%s", exact.c_str()).to_std_string(), exact);
}

TEST(FormatString, FormatToBufferTerminatesAndReportsTheClampedLength)
{
    char buffer[8];
    EXPECT_EQ(FormatToBuffer(buffer, sizeof(buffer), "%d", 123), 3u);
    EXPECT_STREQ(buffer, "123");

    // Ten characters meet a buffer of 8: seven are stored with the terminator, and the result is
    // 8.
    EXPECT_EQ(FormatToBuffer(buffer, sizeof(buffer), "%s", "0123456789"), sizeof(buffer));
    EXPECT_STREQ(buffer, "0123456");

    // The marker shows whether anything is written when the size is 0, not even a terminator.
    buffer[0] = 'z';
    EXPECT_EQ(FormatToBuffer(buffer, 0, "%s", "abc"), 0u);
    EXPECT_EQ(buffer[0], 'z');
}
} // namespace
