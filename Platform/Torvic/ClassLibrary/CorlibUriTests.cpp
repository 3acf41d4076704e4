/*
 * Tests System.Uri through its native methods: resolution against a base, the normal form, the URI
 * kinds with their failures, and unescaping. Most tests run a table of cases, where SCOPED_TRACE
 * names the input of a failing row. The fixture starts the runtime before each test and supplies
 * helpers that convert between C strings and managed ones.
 */
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/ClassLibrary/CorlibUri.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace CorlibUriTests
{
using namespace Managed::System;

// Gives the tests a running runtime and short ways to make strings and URIs.
class CorlibUri : public ::testing::Test
{
  protected:
    // Runs before each test, so torvic_init is called repeatedly when several tests share a
    // process.
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
    static TorvicString* String(const char* utf8) { return torvic_string_new_utf8(utf8, std::strlen(utf8)); }
    // The object has no parts yet; a Construct call must follow before its getters mean anything.
    static Uri* NewUri() { return reinterpret_cast<Uri*>(torvic_object_new(TorvicClassOf<Uri>())); }
    // The one-argument Construct demands an absolute URI, so a relative text raises the format
    // exception here.
    static Uri* Absolute(const char* text)
    {
        Uri* uri = NewUri();
        uri->Construct(String(text));
        return uri;
    }
    static std::string Text(TorvicString* text) { return TorvicStringToUtf8(text); }
};

TEST_F(CorlibUri, ReferencesResolveAgainstABaseAsTheStandardShows)
{
    struct Case
    {
        const char* reference;
        const char* expected;
    };
    // RFC 3986 section 5.4, on the base http://a/b/c/d;p?q.
    const Case cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
        // Beyond the standard's table: the base's scheme decides the default port.
        {"//g:80/x", "http://g/x"},
    };
    // One base serves all rows, so the table also relies on resolution leaving the base unchanged.
    Uri* base = Absolute("http://a/b/c/d;p?q");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        Uri* resolved = NewUri();
        // The reference goes in as text, so this covers Parse followed by Resolve; the overload
        // taking a Uri is used in the test of kinds below.
        resolved->Construct(base, String(c.reference));
        EXPECT_EQ(Text(resolved->get_AbsoluteUri()), c.expected);
    }
}

TEST_F(CorlibUri, AbsoluteTextIsTheNormalForm)
{
    struct Case
    {
        const char* text;
        const char* absolute;
        const char* path;
        bool loopback;
    };
    // The rows cover the default port, dot segments, escaping, loopback hosts and paths without an
    // authority. In "%41%zz" the first escape is kept, while the second '%' starts none and
    // becomes "%25".
    const Case cases[] = {
        {"HTTP://Example.COM:80", "http://example.com/", "/", false},
        {"https://h:443/a/./b/../c", "https://h/a/c", "/a/c", false},
        {"http://h:8080/a b?x=\xC3\xA9", "http://h:8080/a%20b?x=%C3%A9", "/a%20b", false},
        {"http://h/%41%zz", "http://h/%41%25zz", "/%41%25zz", false},
        {"http://127.0.0.1/x", "http://127.0.0.1/x", "/x", true},
        {"http://LOCALHOST/", "http://localhost/", "/", true},
        {"file:///tmp/a%20b", "file:///tmp/a%20b", "/tmp/a%20b", true},
        {"file://server/share", "file://server/share", "/share", false},
        {"mailto:someone@example.com", "mailto:someone@example.com", "someone@example.com", false},
        // A path that begins with "//" keeps "/." in front, or it would read back as an authority.
        {"x:/.//y", "x:/.//y", "//y", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Uri* uri = Absolute(c.text);
        EXPECT_TRUE(uri->get_IsAbsoluteUri());
        EXPECT_EQ(Text(uri->get_AbsoluteUri()), c.absolute);
        EXPECT_EQ(Text(uri->get_AbsolutePath()), c.path);
        EXPECT_EQ(uri->get_IsLoopback(), c.loopback);
        // Normalizing must not touch the original text, so it is compared with the input and not
        // with the normal form.
        EXPECT_EQ(Text(uri->get_OriginalString()), c.text);
    }
}

TEST_F(CorlibUri, KindsDecideWhatParsesAndFailuresRaiseTheFormatException)
{
    struct Case
    {
        const char* text;
        UriKind kind;
        bool parses;
    };
    // "/a/b" appears under two kinds because the same text must fail as Absolute and parse as
    // Relative. "http:/nohost" fails for want of "//", "h:8x" on its port and "a b" on the space
    // in the host.
    const Case cases[] = {
        {"http://h/", UriKind::Absolute, true},
        {"/a/b", UriKind::Absolute, false},
        {"", UriKind::Absolute, false},
        {"http:/nohost", UriKind::Absolute, false},
        {"http://h:8x/", UriKind::Absolute, false},
        {"http://a b/", UriKind::Absolute, false},
        {"/a/b", UriKind::Relative, true},
        {"http://h/", UriKind::Relative, false},
        {"../x", UriKind::RelativeOrAbsolute, true},
        {"http://h/", UriKind::RelativeOrAbsolute, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts as null, and TryCreate must leave it so on failure; the second expectation checks
        // that.
        Uri* made = nullptr;
        EXPECT_EQ(Uri::TryCreate(String(c.text), c.kind, made), c.parses);
        EXPECT_EQ(made != nullptr, c.parses);
        // The constructor must agree with TryCreate on each row. An empty class name means that
        // nothing was raised.
        const std::string raised = CorlibRaisedClassName([&] { NewUri()->Construct(String(c.text), c.kind); });
        EXPECT_EQ(raised, c.parses ? "" : "UriFormatException");
    }
    Uri* relative = nullptr;
    ASSERT_TRUE(Uri::TryCreate(String("a/b"), UriKind::Relative, relative));
    EXPECT_FALSE(relative->get_IsAbsoluteUri());
    EXPECT_EQ(Text(relative->ToString()), "a/b");
    EXPECT_EQ(CorlibRaisedClassName([&] { relative->get_AbsoluteUri(); }), "InvalidOperationException");
    // A relative URI is refused as a base, with a different exception from the one for malformed
    // text.
    EXPECT_EQ(CorlibRaisedClassName([&] { NewUri()->Construct(relative, String("x")); }),
              "ArgumentOutOfRangeException");
    // Covers the overload that takes a Uri as reference. The base path "/a/b" is cut to "/a/" and
    // "a/b" is appended, which gives "/a/a/b".
    Uri* resolved = NewUri();
    resolved->Construct(Absolute("http://h/a/b"), relative);
    EXPECT_EQ(Text(resolved->get_AbsoluteUri()), "http://h/a/a/b");
}

TEST_F(CorlibUri, UnescapingReadsTheBytesAsUtf8)
{
    // "%C3%A9" yields two bytes that form one UTF-8 character, while "%zz" and the cut-off "%4"
    // are no escapes and stay as they are.
    EXPECT_EQ(Text(Uri::UnescapeDataString(String("a%20b%C3%A9%zz%4"))), "a b\xC3\xA9%zz%4");
    EXPECT_EQ(CorlibRaisedClassName([] { Uri::UnescapeDataString(nullptr); }), "ArgumentNullException");
}
} // namespace CorlibUriTests
