/*
 * Checks texts that parse against their queue numbers, and that refused texts leave the output
 * alone.
 */
#include "Runtime/Shaders/RenderQueue.h"

#include <gtest/gtest.h>

namespace
{
TEST(RenderQueue, NamesAndOffsetsParse)
{
    struct Case
    {
        const char* text;
        int32_t queue;
    };
    const Case cases[] = {
        {"geometry", 2000},  {"Geometry", 2000},        {"Geometry+1", 2001}, {"Geometry-1", 1999},
        {"Overlay10", 4010}, {"Transparent-100", 2900}, {"background", 1000}, {"AlphaTest+50", 2500},
    };
    for (const Case& c : cases)
    {
        // No case expects -7, so a parse that returned true without writing would fail the next
        // check.
        int32_t queue = -7;
        EXPECT_TRUE(ParseRenderQueue(c.text, queue)) << c.text;
        EXPECT_EQ(queue, c.queue) << c.text;
    }
}

TEST(RenderQueue, TextsThatNameNoQueueLeaveTheOutputUnchanged)
{
    // The last two overflow a 32-bit queue instead of wrapping around.
    for (const char* text : {"Geometryx", "Queue", "", "Geo", "Geometry+2147483647", "Overlay99999999999999999999"})
    {
        // Set anew for each text. "Geo" is refused because a name must be complete.
        int32_t queue = -7;
        EXPECT_FALSE(ParseRenderQueue(text, queue)) << text;
        EXPECT_EQ(queue, -7) << text;
    }
}
} // namespace
