/*
 * Runs one table of URLs through both functions, since the local check and the path extraction
 * answer independently.
 */
#include "Modules/VorunWebRequest/LocalFileUrl.h"

#include <gtest/gtest.h>

namespace
{
TEST(LocalFileUrlTest, ThreeSlashesOrALocalHostAreLocalAndThePathLosesSchemeAndHost)
{
    struct Case
    {
        const char* url;
        bool local;
        const char* path;
    };
    const Case cases[] = {
        {"file:///tmp/a.json", true, "/tmp/a.json"},
        {"FILE:///tmp/a.json", true, "/tmp/a.json"},
        {"file://localhost/tmp/a.json", true, "/tmp/a.json"},
        {"File://LocalHost/tmp/a.json", true, "/tmp/a.json"},
        {"file://127.0.0.1/tmp/a.json", true, "/tmp/a.json"},
        {"file:////tmp/a.json", false, "//tmp/a.json"},
        {"file://server/share/a.json", false, "server/share/a.json"},
        {"file://localhos", false, "localhos"},
        {"file://", false, ""},
        {"file:/", false, "file:/"},
        {"http://localhost/a", false, "http://localhost/a"},
        {"file:///tmp/a%20b", true, "/tmp/a%20b"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsLocalFileUrl(c.url), c.local) << c.url;
        EXPECT_STREQ(GetLocalFilePath(c.url).c_str(), c.path) << c.url;
    }
}
} // namespace
