#include "Platform/Foundation/URLLoading/NSURLComponents.h"

#include <gtest/gtest.h>

TEST(NSURLComponents, TakesAUrlApartAndPutsItBack)
{
    const auto url = NSURLComponents::FromString("https://user:pa:ss@example.org:8443/a/b?x=1&y#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->user, "user");
    EXPECT_EQ(url->password, "pa:ss");
    EXPECT_EQ(url->host, "example.org");
    EXPECT_EQ(url->port, 8443);
    EXPECT_EQ(url->path, "/a/b");
    EXPECT_EQ(url->query, "x=1&y");
    EXPECT_EQ(url->fragment, "top");
    EXPECT_EQ(url->String(), "https://user:pa:ss@example.org:8443/a/b?x=1&y#top");
    EXPECT_EQ(url->PathAndQuery(), "/a/b?x=1&y");

    const auto ipv6 = NSURLComponents::FromString("http://[::1]:80");
    ASSERT_TRUE(ipv6);
    EXPECT_EQ(ipv6->host, "[::1]");
    EXPECT_EQ(ipv6->EffectivePort(), 80);
    EXPECT_EQ(ipv6->PathAndQuery(), "/");
    EXPECT_EQ(NSURLComponents::FromString("HTTPS://h")->EffectivePort(), 443);
}

TEST(NSURLComponents, RefusesWhatDoesNotParse)
{
    for (const char* text :
         {"no scheme", "1http://h/", "http://h:99999/", "http://h:-1/", "http://[::1/", "http://h:8x/"})
        EXPECT_FALSE(NSURLComponents::FromString(text)) << text;
}

TEST(NSURLComponents, ResolvesReferences)
{
    const NSURLComponents base = *NSURLComponents::FromString("http://h:81/a/b/c?q");
    const std::pair<const char*, const char*> cases[] = {
        {"https://other/x", "https://other/x"}, {"//other/y", "http://other/y"},
        {"/root", "http://h:81/root"},          {"d", "http://h:81/a/b/d"},
        {"../d?z", "http://h:81/a/d?z"},        {"./../../../e", "http://h:81/e"},
        {"?n", "http://h:81/a/b/c?n"},          {"#f", "http://h:81/a/b/c?q#f"},
    };
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(base.Resolve(reference).String(), expected) << reference;
}
