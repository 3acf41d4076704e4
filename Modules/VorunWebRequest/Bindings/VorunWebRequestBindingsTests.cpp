// The web request as scripts use it: the managed classes over their internal calls and the
// engine's request, on file URLs and on the in-process test transport for other URLs.
#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestClass.h"
#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestHandlers.h"
#include "Managed/EngineApi/vorunwebrequest/WWWTranscoder.h"
#include "Managed/EngineApi/vorunwebrequest/WebRequestUtils.h"
#include "Modules/VorunWebRequest/Bindings/ScriptWebRequestTestFixture.h"
#include "Modules/VorunWebRequest/DownloadHandler.h"
#include "Modules/VorunWebRequest/UploadHandler.h"
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace
{
namespace Networking = Managed::VorunEngine::Networking;
using Managed::VorunEngine::WWWTranscoder;
using Managed::VorunEngineInternal::WebRequestUtils;

using WebRequestTest::BytesOf;
TorvicString* String(const char* text) { return WebRequestTest::ManagedString(text); }
// A null managed string comes back as "<null>", which lets the tests tell it from an empty string.
std::string Text(TorvicString* text) { return WebRequestTest::TextOf(text); }

// Allocates the managed object without running a constructor, so the tests call Construct
// themselves, and can watch it raise.
template <class T> T* New() { return reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>())); }

// The class, message and parameter name of the managed exception the body raised.
struct Raised
{
    std::string klass;
    std::string message;
    std::string parameter;
};
// Runs the body and copies out what the tests compare, so no managed exception object has to be
// kept. If nothing is raised the fields stay empty, and a check for a class name then fails on the
// empty text.
Raised RaisedBy(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        auto* object = reinterpret_cast<Managed::System::Exception*>(exception.GetObject());
        Raised raised{object->klass->name, Text(object->_message), ""};
        // The parameter name is a field of ArgumentException, so it is read only when the
        // exception is of that class or derived from it, as ArgumentNullException is.
        if (exception.IsInstanceOf(TorvicClassOf<Managed::System::ArgumentException>()))
            raised.parameter = Text(reinterpret_cast<Managed::System::ArgumentException*>(object)->m_paramName);
        return raised;
    }
    // Reached only when the body returned normally.
    return {};
}

// What the wrapper's finaliser does: gives the operation's reference back.
void Discard(Networking::VorunWebRequestAsyncOperation* operation)
{
    // Send returns null for a request aborted beforehand, so there may be nothing to discard.
    if (operation == nullptr)
        return;
    operation->InternalDestroy();
    // Without this the collector would later run the finaliser on the same wrapper and the
    // reference would be given back a second time.
    torvic_gc_suppress_finalize(reinterpret_cast<TorvicObject*>(operation));
}

class VorunWebRequestBindingsTest : public WebRequestTest::ScriptWebRequestTest
{
  protected:
    // CreateGet also supplies a download handler, which the tests read the body from.
    static Networking::VorunWebRequest* Get(const std::string& url)
    {
        return Networking::VorunWebRequest::CreateGet(String(url.c_str()));
    }
    // Sets only the URL and the method; a test that wants a body or an upload attaches the handler
    // itself.
    static Networking::VorunWebRequest* Request(const char* url, const char* method)
    {
        auto* request = New<Networking::VorunWebRequest>();
        request->Construct(String(url), String(method));
        return request;
    }
    static VorunWebRequestProto& Native(Networking::VorunWebRequest* request)
    {
        return *static_cast<VorunWebRequestProto*>(request->m_Ptr);
    }
};

// Follows one request through its whole life on a file URL. The file is finished within Send, so
// the done state can be checked straight away without waiting.
TEST_F(VorunWebRequestBindingsTest, AFileGetFinishesWithItsBodyAndAnOperationThatKnowsItsRequest)
{
    const std::string url = FileUrl("a.txt", "hello \xC3\xA9");
    Networking::VorunWebRequest* request = Get(url);
    EXPECT_EQ(Text(request->get_url()), url);
    EXPECT_TRUE(request->get_isModifiable());
    // Before sending, the managed progress is -1, which sets "not started" apart from 0, "started
    // but nothing received".
    EXPECT_EQ(request->get_downloadProgress(), -1.0f);
    EXPECT_EQ(Text(request->get_error()), "<null>");
    EXPECT_EQ(request->GetAllResponseHeaders(), nullptr);

    Networking::VorunWebRequestAsyncOperation* operation = request->Send();
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->get_webRequest(), request);
    EXPECT_TRUE(operation->get_isDone());
    // Finished within the send: nothing holds the wrapper for a completion still to come.
    EXPECT_FALSE(static_cast<AsyncOperation*>(operation->nativeOperation)->GetScriptingObjectHandle().HasTarget());
    EXPECT_TRUE(request->get_isDone());
    EXPECT_FALSE(request->get_isModifiable());
    EXPECT_EQ(request->get_responseCode(), 200);
    EXPECT_EQ(request->get_downloadProgress(), 1.0f);
    // Bytes are counted, not characters: "hello " is 6 bytes and the accented letter takes 2 in
    // UTF-8, which makes 8.
    EXPECT_EQ(request->get_downloadedBytes(), 8u);
    EXPECT_EQ(Text(request->get_error()), "<null>");
    EXPECT_EQ(BytesOf(request->get_downloadHandler()->get_data()), "hello \xC3\xA9");
    EXPECT_EQ(Text(request->get_downloadHandler()->get_text()), "hello \xC3\xA9");
    Discard(operation);
    request->Dispose();
}

// Separates the two kinds of failure. A missing file acts like a server's answer, an HTTP error
// with status 404, while a method that file URLs do not take is a network error with status 0.
TEST_F(VorunWebRequestBindingsTest, FailuresEndInTheirStatesWithTheirTexts)
{
    struct Case
    {
        std::string url;
        const char* method;
        bool networkError;
        bool httpError;
        int64_t status;
        const char* error;
    };
    // The third case uses a missing file with PATCH and still expects the method error, so the
    // method is judged before the file is looked for.
    const Case cases[] = {
        {"file://" + m_Directory.Path() + "/missing", "GET", false, true, 404, "Generic/unknown HTTP error"},
        {FileUrl("b.txt", "x"), "post", true, false, 0, "Invalid HTTP Method"},
        {"file://" + m_Directory.Path() + "/missing", "PATCH", true, false, 0, "Invalid HTTP Method"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url + " " + c.method);
        Networking::VorunWebRequest* request = Request(c.url.c_str(), c.method);
        auto* buffer = New<Networking::DownloadHandlerBuffer>();
        buffer->Construct();
        request->set_downloadHandler(buffer);
        Networking::VorunWebRequestAsyncOperation* operation = request->Send();
        // These failures still give an operation: they show in the request's state after Begin,
        // whereas a failing Begin would raise or return null.
        ASSERT_NE(operation, nullptr);
        Discard(operation);
        EXPECT_TRUE(request->get_isDone());
        EXPECT_EQ(request->get_isNetworkError(), c.networkError);
        EXPECT_EQ(request->get_isHttpError(), c.httpError);
        EXPECT_EQ(request->get_responseCode(), c.status);
        EXPECT_EQ(Text(request->get_error()), c.error);
        request->Dispose();
    }
}

// The four methods with enum values are recognised in either case and leave the custom verb empty.
// Other verbs go as custom in upper case, so "patch" is sent as "PATCH", and DELETE counts as
// custom too.
TEST_F(VorunWebRequestBindingsTest, MethodsGoAsTheirEnumValuesOrAsUpperCaseCustomVerbs)
{
    struct Case
    {
        const char* method;
        VorunWebRequestMethod expected;
        const char* custom;
    };
    const Case cases[] = {
        {"get", kWebRequestGet, ""},   {"post", kWebRequestPost, ""},         {"Put", kWebRequestPut, ""},
        {"HEAD", kWebRequestHead, ""}, {"patch", kWebRequestCustom, "PATCH"}, {"DELETE", kWebRequestCustom, "DELETE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        Networking::VorunWebRequest* request = Request("http://127.0.0.1/x", c.method);
        Discard(request->Send());
        ASSERT_EQ(RemoteLog().sent.size(), 1u);
        EXPECT_EQ(RemoteLog().sent[0].method, c.expected);
        EXPECT_EQ(RemoteLog().sent[0].customMethod, c.custom);
        // Emptied for each case, since the checks expect exactly one sent request and look at
        // index 0.
        RemoteLog().sent.clear();
        request->Dispose();
    }
    Networking::VorunWebRequest* request = Request("http://127.0.0.1/x", "GET");
    // An empty or null method is a bad argument, while "GET X" is text that cannot be a method
    // because of its space, so it raises the other exception with the web error's text.
    const Raised empty = RaisedBy([&] { request->set_method(String("")); });
    EXPECT_EQ(empty.klass, "ArgumentException");
    const Raised null = RaisedBy([&] { request->set_method(nullptr); });
    EXPECT_EQ(null.klass, "ArgumentException");
    const Raised notAToken = RaisedBy([&] { request->set_method(String("GET X")); });
    EXPECT_EQ(notAToken.klass, "InvalidOperationException");
    EXPECT_EQ(notAToken.message, "Invalid HTTP Method");
    request->Dispose();
}

TEST_F(VorunWebRequestBindingsTest, HeadersAreCheckedAndAHttpErrorKeepsItsBodyAndHeaders)
{
    // Two spellings of one header name are scripted so that the lookup's handling of case and of
    // repeated headers is covered by the same response.
    RemoteLog().responses.push_back({404, {{"X-A", "1"}, {"x-a", "2"}, {"Server", "t"}}, "not here"});
    Networking::VorunWebRequest* request = Get("http://127.0.0.1/missing");
    struct HeaderCase
    {
        TorvicString* name;
        TorvicString* value;
        const char* klass;
        const char* message;
    };
    // A null message means that only the exception's class is compared for that row.
    const HeaderCase refused[] = {
        {nullptr, String("v"), "ArgumentException", nullptr},
        {String(""), String("v"), "ArgumentException", nullptr},
        {String("X-B"), nullptr, "ArgumentException", nullptr},
        {String("X B"), String("v"), "InvalidOperationException", "Header name contains invalid characters"},
        {String("Content-Length"), String("3"), "InvalidOperationException",
         "Cannot override system-specified headers"},
    };
    for (const HeaderCase& c : refused)
    {
        const Raised raised = RaisedBy([&] { request->SetRequestHeader(c.name, c.value); });
        EXPECT_EQ(raised.klass, c.klass);
        if (c.message != nullptr)
        {
            EXPECT_EQ(raised.message, c.message);
        }
    }
    request->SetRequestHeader(String("X-B"), String("b"));
    Discard(request->Send());
    ASSERT_EQ(RemoteLog().sent.size(), 1u);
    // X-B is the first header sent, so none of the refused headers above was stored ahead of it.
    EXPECT_EQ(RemoteLog().sent[0].headers.front(), std::make_pair(std::string("X-B"), std::string("b")));

    // A 404 marks the request as an HTTP error but does not discard what came with it: the body
    // and the headers stay readable.
    EXPECT_TRUE(request->get_isHttpError());
    EXPECT_EQ(Text(request->get_error()), "Generic/unknown HTTP error");
    EXPECT_EQ(Text(request->get_downloadHandler()->get_text()), "not here");
    EXPECT_EQ(Text(request->GetResponseHeader(String("x-A"))), "1,2");
    auto* headers = request->GetAllResponseHeaders();
    ASSERT_NE(headers, nullptr);
    // Three header lines make two entries, because X-A and x-a are merged under one name with the
    // values joined as "1,2" in order of arrival.
    EXPECT_EQ(headers->get_Count(), 2);
    EXPECT_EQ(Text(headers->get_Item(String("X-A"))), "1,2");
    EXPECT_EQ(Text(headers->get_Item(String("Server"))), "t");
    request->Dispose();
}

// Once sent, a request is frozen. Each setter raises the same message, even when it is given null,
// while a second Send has a message of its own.
TEST_F(VorunWebRequestBindingsTest, AfterSendingSettersAndASecondSendRaise)
{
    Networking::VorunWebRequest* request = Get(FileUrl("c.txt", "c"));
    Discard(request->Send());
    // The calls are stored as functions so that each runs inside RaisedBy, where its exception is
    // caught, and not while the list is built.
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"url", [&] { request->set_url(String("http://127.0.0.1/")); }},
        {"method", [&] { request->set_method(String("POST")); }},
        {"chunked", [&] { request->set_chunkedTransfer(true); }},
        {"header", [&] { request->SetRequestHeader(String("X-A"), String("1")); }},
        {"download handler", [&] { request->set_downloadHandler(nullptr); }},
        {"upload handler", [&] { request->set_uploadHandler(nullptr); }},
    };
    for (const auto& [name, setter] : setters)
    {
        SCOPED_TRACE(name);
        const Raised raised = RaisedBy(setter);
        EXPECT_EQ(raised.klass, "InvalidOperationException");
        EXPECT_EQ(raised.message, "VorunWebRequest has already been sent and can no longer be changed");
    }
    const Raised again = RaisedBy([&] { request->Send(); });
    EXPECT_EQ(again.klass, "InvalidOperationException");
    EXPECT_EQ(again.message, "VorunWebRequest has already been sent; cannot begin sending the request again");
    // The native call that the managed setter guards answers 31 on its own.
    EXPECT_EQ(request->InternalSetRequestHeader(String("X-A"), String("1")),
              static_cast<Networking::VorunWebRequest::VorunWebRequestError>(kWebErrorCannotModifyRequest));
    request->Dispose();
}

// Covers the path where Begin reports the abort: the native call releases the operation and
// returns null. The script learns of the abort from the request, where it counts as a network
// error.
TEST_F(VorunWebRequestBindingsTest, AnAbortBeforeSendingGivesNoOperationAndNoException)
{
    Networking::VorunWebRequest* request = Get(FileUrl("d.txt", "d"));
    request->Abort();
    EXPECT_EQ(request->Send(), nullptr);
    EXPECT_TRUE(request->get_isNetworkError());
    EXPECT_EQ(Text(request->get_error()), "Request aborted");
    request->Dispose();
}

// Disposing a request also disposes the handlers it owns. The download handler is left owned and
// goes with it; the upload handler has its ownership flag cleared and has to survive.
TEST_F(VorunWebRequestBindingsTest, DisposingReleasesOwnedHandlersOnceAndLaterCallsNameTheReleasedSelf)
{
    Networking::VorunWebRequest* request = Get(FileUrl("e.txt", "e"));
    Networking::DownloadHandler* download = request->get_downloadHandler();
    auto* upload = New<Networking::UploadHandlerRaw>();
    // A null body is accepted here, unlike the zero-length array at the end of the test, which
    // raises.
    upload->Construct(nullptr);
    request->set_uploadHandler(upload);
    request->ownsUploadHandler = false;
    request->Dispose();
    EXPECT_EQ(request->m_Ptr, nullptr);
    EXPECT_EQ(download->m_Ptr, nullptr);
    EXPECT_NE(upload->m_Ptr, nullptr);
    // A second Dispose must do nothing, since m_Ptr is already null and a native Release through
    // it would raise.
    request->Dispose();
    // Not owned by the request, so it is disposed by hand; the calls below need all three wrappers
    // released.
    upload->Dispose();

    const std::pair<const char*, std::function<void()>> released[] = {
        {"request", [&] { request->get_isDone(); }},
        {"download handler", [&] { download->GetContentType(); }},
        {"upload handler", [&] { upload->set_contentType(String("a/b")); }},
    };
    for (const auto& [name, call] : released)
    {
        SCOPED_TRACE(name);
        const Raised raised = RaisedBy(call);
        EXPECT_EQ(raised.klass, "ArgumentNullException");
        EXPECT_EQ(raised.parameter, "_vorun_self");
    }
    // This call makes its own check of the wrapper, so a released handler gives a
    // NullReferenceException with a message instead of naming the self parameter.
    const Raised bytes = RaisedBy([&] { Networking::DownloadHandler::InternalGetByteArray(download); });
    EXPECT_EQ(bytes.klass, "NullReferenceException");
    EXPECT_EQ(bytes.message, "DownloadHandler has already been destroyed");

    auto* empty = New<Networking::UploadHandlerRaw>();
    EXPECT_EQ(
        RaisedBy([&] { empty->Construct(Managed::System::Collections::Generic::TorvicNewArrayOf<uint8_t>(0)); }).klass,
        "ArgumentException");
}

// The native handler knows the wrapper that created it, because Create is given the wrapper. The
// test then rebinds and unbinds it directly on the native object.
TEST_F(VorunWebRequestBindingsTest, AScriptsHandlersAreBoundToTheirWrappersUntilTheyGo)
{
    auto* upload = New<Networking::UploadHandlerRaw>();
    upload->Construct(Managed::System::Collections::Generic::TorvicNewArrayOf<uint8_t>(3));
    auto* download = New<Networking::DownloadHandlerBuffer>();
    download->Construct();
    auto* nativeUpload = static_cast<::UploadHandler*>(upload->m_Ptr);
    auto* nativeDownload = static_cast<::DownloadHandler*>(download->m_Ptr);
    EXPECT_EQ(nativeUpload->GetManagedObject(), reinterpret_cast<ScriptingObjectPtr>(upload));
    EXPECT_EQ(nativeDownload->GetManagedObject(), reinterpret_cast<ScriptingObjectPtr>(download));
    // Binding another wrapper first lets the old one go; null unbinds.
    nativeDownload->SetManagedObject(reinterpret_cast<ScriptingObjectPtr>(upload));
    EXPECT_EQ(nativeDownload->GetManagedObject(), reinterpret_cast<ScriptingObjectPtr>(upload));
    nativeDownload->SetManagedObject(nullptr);
    EXPECT_EQ(nativeDownload->GetManagedObject(), nullptr);
    upload->Dispose();
    download->Dispose();
}

// The body is the three letters "caf" and the single byte E9. Read as Latin-1 that byte is an
// accented e, C3 A9 in UTF-8; read as UTF-8 it is incomplete and becomes the replacement
// character, EF BF BD.
TEST_F(VorunWebRequestBindingsTest, TextDecodesByTheContentTypesCharset)
{
    struct Case
    {
        const char* contentType;
        const char* text;
        bool warns;
    };
    // The third row mixes upper case, spaces, nested quotes and a following parameter around the
    // charset name. The last one names an unknown set, which falls back to the default decoding
    // and warns once.
    const Case cases[] = {
        {"text/plain", "caf\xEF\xBF\xBD", false},
        {"text/plain; charset=ISO-8859-1", "caf\xC3\xA9", false},
        {"text/plain; Charset = \" 'latin1' \"; format=flowed", "caf\xC3\xA9", false},
        {"text/plain; charset=no-such-set", "caf\xEF\xBF\xBD", true},
    };
    Networking::VorunWebRequest* request = Get(FileUrl("f.txt", "caf\xE9"));
    Discard(request->Send());
    Networking::DownloadHandler* handler = request->get_downloadHandler();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contentType);
        // Sets a new content type on the finished handler, so a single download serves all the
        // cases; the received body is kept and only its decoding changes.
        static_cast<::DownloadHandler*>(handler->m_Ptr)->OnResponseStarted(c.contentType);
        // Created anew in each round, so the count covers the decoding of that case alone.
        LogCapture log;
        EXPECT_EQ(Text(handler->get_text()), c.text);
        EXPECT_EQ(log.GetCount(), c.warns ? 1u : 0u);
    }
    request->Dispose();
}

// The URL is read back from the engine's request, so the expected text is what the engine was
// given after the managed side rewrote it.
TEST_F(VorunWebRequestBindingsTest, UrlsAreNormalisedBeforeTheEngineSeesThem)
{
    struct Case
    {
        const char* url;
        const char* expected;
    };
    // File URLs are unescaped, so %20 becomes a space, and HTTP URLs are escaped, so a space
    // becomes %20. In the sixth row the host is lower-cased, the default port 80 dropped and
    // "a/.." folded away. An escaped slash stays %2F, since decoding it would change the path.
    const Case cases[] = {
        {"file:///tmp/a%20b", "file:///tmp/a b"},
        {"FILE://localhost/tmp/x", "file:///tmp/x"},
        {"file://server/share/x", "file://server/share/x"},
        {"/path/p?q=1", "http://localhost/path/p?q=1"},
        {"example.com/x", "http://example.com/x"},
        {"HTTP://Example.com:80/a/../b c", "http://example.com/b%20c"},
        {"http://h/a%2Fb", "http://h/a%2Fb"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"./rel", "http://localhost/rel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        Networking::VorunWebRequest* request = Request(c.url, "GET");
        EXPECT_EQ(Text(request->get_url()), c.expected);
        request->Dispose();
    }
    // Built by hand because Construct raises halfway; the object still exists afterwards and is
    // disposed like the others.
    auto* bad = New<Networking::VorunWebRequest>();
    EXPECT_EQ(RaisedBy([&] { bad->Construct(String("http://bad host/"), String("GET")); }).klass, "UriFormatException");
    bad->Dispose();
}

TEST_F(VorunWebRequestBindingsTest, RedirectsResolveThroughTheManagedResolverAndItsFailureIsLogged)
{
    struct Case
    {
        const char* base;
        const char* location;
        const char* expected;
    };
    // A location starting with a slash replaces the whole path, a bare one replaces only the last
    // segment, so "d?x" against /a/b gives /a/d?x, and an absolute one replaces everything.
    const Case cases[] = {
        {"http://h/a/b", "/c", "http://h/c"},
        {"http://h/a/b", "d?x", "http://h/a/d?x"},
        {"http://h/a", "https://o:8443/p", "https://o:8443/p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(WebRequestUtils::RedirectTo(String(c.base), String(c.location))), c.expected);

    // The responses are used in order, the 302 for the first URL and the 200 for the one it leads
    // to, so a followed redirect leaves two entries in the sent log.
    RemoteLog().responses = {{302, {{"Location", "/next"}}, ""}, {200, {}, "ok"}};
    Networking::VorunWebRequest* followed = Get("http://127.0.0.1/first");
    Discard(followed->Send());
    ASSERT_EQ(RemoteLog().sent.size(), 2u);
    EXPECT_EQ(RemoteLog().sent[1].url, "http://127.0.0.1/next");
    EXPECT_EQ(Text(followed->get_downloadHandler()->get_text()), "ok");
    followed->Dispose();

    // The log still holds the two requests from above, and the count below has to start from zero.
    RemoteLog().sent.clear();
    // The location has a space in its host, so the managed resolver raises. Send is called without
    // RaisedBy, so an exception that escaped from it would fail the test.
    RemoteLog().responses = {{302, {{"Location", "http://bad host/"}}, ""}};
    LogCapture log;
    Networking::VorunWebRequest* failed = Get("http://127.0.0.1/first");
    Discard(failed->Send());
    EXPECT_TRUE(failed->get_isDone());
    // The request goes on to the empty URL, which a real transport refuses.
    ASSERT_EQ(RemoteLog().sent.size(), 2u);
    EXPECT_EQ(RemoteLog().sent[1].url, "");
    bool logged = false;
    // rfind with position 0 can match only at the start of the message, so this is a prefix test.
    // Other entries may be logged as well, hence the search through all of them.
    for (const CapturedLogEntry& entry : log.GetEntries())
        logged = logged || entry.message.rfind("VorunWebRequest redirect failed: ", 0) == 0;
    EXPECT_TRUE(logged);
    failed->Dispose();
}

TEST_F(VorunWebRequestBindingsTest, EscapingUsesPlusAndLowerCaseHexAndUnescapingTakesEitherCase)
{
    Managed::System::Text::Encoding* utf8 = Managed::System::Text::Encoding::get_UTF8();
    // A space becomes a plus sign, so a real plus has to be escaped as %2b to stay distinct.
    // Characters outside ASCII are escaped byte by byte in the given encoding: one accented letter
    // gives %c3%a9.
    const std::pair<const char*, const char*> escapes[] = {
        {"a b", "a+b"}, {"\xC3\xA9", "%c3%a9"}, {"a+b&c=d/e", "a%2bb%26c%3dd%2fe"}, {"-_.~*()", "-_.~*()"}, {"", ""},
    };
    for (const auto& [text, escaped] : escapes)
        EXPECT_EQ(Text(WWWTranscoder::UrlEscape(String(text), utf8)), escaped) << text;
    // A percent sign followed by two characters that are not hex digits turns into one question
    // mark, so "%zz!" gives "?!". With fewer than two characters left, as in "50%" or "%4", the
    // text stays as it is.
    const std::pair<const char*, const char*> unescapes[] = {
        {"a+b", "a b"}, {"%C3%a9", "\xC3\xA9"}, {"%zz!", "?!"}, {"50%", "50%"}, {"plain", "plain"}, {"%4", "%4"},
    };
    for (const auto& [text, unescaped] : unescapes)
        EXPECT_EQ(Text(WWWTranscoder::UrlUnescape(String(text), utf8)), unescaped) << text;
    // Missing text or a missing encoding gives null rather than an exception.
    EXPECT_EQ(WWWTranscoder::UrlEscape(nullptr, utf8), nullptr);
    EXPECT_EQ(WWWTranscoder::UrlEscape(String("x"), nullptr), nullptr);
}
} // namespace
