// Plays what a server and the shell's web-connection bridge can hand a request: for each
// transmission a sequence of events (status, headers, "Location" texts, announced lengths, body
// chunks, network errors, the finish) through a transport into a request with a buffered download
// handler, synchronous or asynchronous, following redirects. The request ends in one of its
// final states exactly once, its completion runs once, its result matches its state, and the
// buffer holds exactly the bytes it accepted.
//
// Input: a flags byte (bit 0 asynchronous, bit 1 a body, bit 2 POST, bits 3-7 the redirect limit),
// then events; an event's first byte chooses it, the bytes after it carry its values.
#include "Fuzz/FuzzCheck.h"
#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"
#include "Modules/VorunWebRequest/ResponseHelper.h"
#include "Modules/VorunWebRequest/UploadHandlerRaw.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Modules/VorunWebRequest/VorunWebRequestCompletion.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// The transport takes an event's first byte modulo kEventCount, so every byte value chooses an
// event: 9 % 7 is 2, a location. Reordering or adding kinds changes what stored inputs play.
enum EventKind : uint8_t
{
    kEventStatus,
    kEventHeader,
    kEventLocation,
    kEventReceivedResponse,
    kEventData,
    kEventNetworkError,
    kEventFinished,
    kEventCount
};

// Decodes the input front to back and never fails: numbers past the end read as zeros and texts
// come out shorter. m_Offset only grows and never passes m_Size.
class Reader
{
  public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool AtEnd() const { return m_Offset >= m_Size; }
    uint8_t Byte() { return AtEnd() ? 0 : m_Data[m_Offset++]; }
    // Big-endian, so the bytes 01 2C give 300; up to four bytes fit the result.
    uint32_t Number(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | Byte();
        return value;
    }
    // Up to `length` bytes; the bridge hands texts over as C strings, so they end at a NUL.
    std::string Text(size_t length)
    {
        // The full length is consumed even when a NUL cuts the text short, so where the next value
        // starts does not depend on the text's content.
        std::string text = Bytes(length);
        return text.substr(0, text.find('\0'));
    }
    std::string Bytes(size_t length)
    {
        const size_t count = std::min(length, m_Size - std::min(m_Offset, m_Size));
        std::string bytes(reinterpret_cast<const char*>(m_Data) + m_Offset, count);
        m_Offset += count;
        return bytes;
    }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// What one input's transmissions share with the checks. The object lives on the entry point's
// stack, and starts and accepted run on over redirects, so they are sums for the whole request.
struct Session
{
    Reader* input = nullptr;
    bool synchronous = true;
    int starts = 0;
    uint64_t accepted = 0;
    int64_t lastStatus = 0;
    VorunWebRequestProto* pending = nullptr;
};
Session* g_Session = nullptr;

// Plays events from the shared input instead of using a network. Each Start goes on reading where
// the last one stopped, so one input describes a whole redirect chain.
class FuzzTransport : public VorunWebRequestTransport
{
  public:
    void Abort() override { m_Error = kWebErrorAborted; }
    void Cleanup() override {}
    void Close() override {}
    VorunWebRequestError GetError() const override { return m_Error; }
    // A network error outranks the status: 404 gives kWebErrorGenericHttpError only while m_Error
    // is kWebErrorNone.
    VorunWebRequestError GetResult() const override
    {
        return m_Error == kWebErrorNone && m_Status >= 400 ? kWebErrorGenericHttpError : m_Error;
    }
    int64_t GetStatusCode() const override { return m_Status; }
    bool IsSynchronous() const override { return g_Session->synchronous; }

    VorunWebRequestError Start(const WebRequestSendDescription& description) override
    {
        Session& session = *g_Session;
        ++session.starts;
        m_Status = 0;
        // Reset with each transmission, so one that carries no status event does not show the
        // previous reply's.
        session.lastStatus = 0;
        Reader& input = *session.input;
        bool ended = false;
        // Each turn consumes at least one byte, so the loop ends. Running out of input ends a
        // transmission just as the finish event does.
        while (!ended && !input.AtEnd())
        {
            switch (input.Byte() % kEventCount)
            {
            case kEventStatus:
                // Gives 100 to 599: the bytes 01 30 are 304 and make 404. The last status event of
                // a transmission wins.
                m_Status = 100 + input.Number(2) % 500;
                session.lastStatus = m_Status;
                break;
            case kEventHeader:
            {
                const std::string name = input.Text(input.Byte() % 32);
                const std::string value = input.Text(input.Byte());
                if (!name.empty())
                    description.response->GetHeaders().SetHeader(name.c_str(), value.c_str(), false);
                break;
            }
            case kEventLocation:
            {
                const std::string location = input.Text(input.Byte());
                description.response->GetHeaders().SetHeader("Location", location.c_str(), false);
                break;
            }
            case kEventReceivedResponse:
            {
                // Nothing ties this event to the others: it can come before the headers, after
                // data or several times, and the length it announces need not match the bytes
                // played.
                const EngineString* type = description.response->GetHeaders().FindHeader("Content-Type");
                description.downloadHandler->OnResponseStarted(type != nullptr ? type->c_str() : "");
                description.downloadHandler->ReceiveContentLength(input.Number(4));
                break;
            }
            case kEventData:
            {
                const std::string bytes = input.Bytes(input.Number(2) % 4096);
                // The handler may take fewer bytes than offered; only those it took count towards
                // the buffer's expected size.
                const uint64_t taken = description.downloadHandler->ReceiveData(bytes.data(), bytes.size());
                FUZZ_CHECK(taken <= bytes.size());
                session.accepted += taken;
                const float progress = description.downloadHandler->GetProgress();
                FUZZ_CHECK(progress >= 0.0f && progress <= 1.0f);
                break;
            }
            case kEventNetworkError:
                // Picks one of 37 codes from kWebErrorUnknown up. Start still returns
                // kWebErrorNone; the error shows through GetError and GetResult.
                m_Error = static_cast<VorunWebRequestError>(kWebErrorUnknown + input.Byte() % 37);
                ended = true;
                break;
            default: ended = true; break;
            }
        }
        if (!session.synchronous)
            session.pending = description.request;
        return kWebErrorNone;
    }

  private:
    VorunWebRequestError m_Error = kWebErrorNone;
    int64_t m_Status = 0;
};

VorunWebRequestTransport* NewFuzzTransport() { return VORUN_NEW(FuzzTransport, kMemWebRequest)(); }

// An absolute "Location" is taken as it is, one starting with '/' replaces the path, any other is
// put after the current URL's last '/'.
EngineString ResolveLocation(const EngineString& url, const EngineString& location)
{
    const std::string base(url.c_str());
    const std::string target(location.c_str());
    if (target.find("://") != std::string::npos)
        return location;
    const size_t scheme = base.find("//");
    // The search starts past the scheme's slashes. With a base ending in /fuzz/response, the
    // target /a leaves the host followed by /a; a base without a path is kept whole, as substr
    // takes npos for the end.
    const size_t path = base.find('/', scheme == std::string::npos ? 0 : scheme + 2);
    if (!target.empty() && target[0] == '/')
        return EngineString((base.substr(0, path) + target).c_str());
    // For a base ending in /fuzz/response the target next gives /fuzz/next, and an empty target
    // gives the directory /fuzz/.
    const size_t last = base.rfind('/');
    return EngineString((base.substr(0, last == std::string::npos ? 0 : last + 1) + target).c_str());
}

// Counts references without acting on them: it lives on the entry point's stack, so dropping the
// last one must not delete it.
class CountingCompletion : public VorunWebRequestCompletion
{
  public:
    void RunCompletion() override { ++runs; }
    void AddCompletionReference() override { ++references; }
    void ReleaseCompletionReference() override { --references; }

    int runs = 0;
    int references = 0;
};

bool Setup()
{
    GetVorunWebRequestManager().Initialize();
    VorunWebRequest::SetPlatformTransportFactory(&NewFuzzTransport);
    VorunWebRequestProto::SetRedirectResolver(&ResolveLocation);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Ready = Setup();
    (void)s_Ready;
    Reader input(data, size);
    Session session;
    session.input = &input;
    const uint8_t flags = input.Byte();
    session.synchronous = (flags & 1) == 0;
    g_Session = &session;

    VorunWebRequest* request = VorunWebRequest::Create();
    FUZZ_CHECK(request->SetUrl("http://127.0.0.1/fuzz/response") == kWebErrorNone);
    // 0 to 31. The flags byte 0x1B, for example, means asynchronous with a body, no POST and a
    // limit of 3.
    const int32_t redirectLimit = flags >> 3;
    FUZZ_CHECK(request->SetRedirectLimit(redirectLimit) == kWebErrorNone);
    if ((flags & 4) != 0)
        FUZZ_CHECK(request->SetMethod(kWebRequestPost) == kWebErrorNone);
    if ((flags & 2) != 0)
    {
        static const char kBody[] = "fuzz body";
        UploadHandlerRaw* body = UploadHandlerRaw::Create(kBody, sizeof(kBody) - 1);
        FUZZ_CHECK(request->SetUploadHandler(body) == kWebErrorNone);
        body->Release();
    }
    DownloadHandlerBuffer* buffer = DownloadHandlerBuffer::Create();
    FUZZ_CHECK(request->SetDownloadHandler(buffer) == kWebErrorNone);
    CountingCompletion completion;
    // Attached before Begin, since a synchronous request runs to its end inside that call.
    request->AttachCompletion(&completion);

    const VorunWebRequestError begun = request->Begin();
    FUZZ_CHECK(begun == kWebErrorNone);
    // Each asynchronous transmission ends once, from outside the transport's Start.
    while (session.pending != nullptr)
    {
        VorunWebRequestProto* pending = session.pending;
        // Cleared before the report, because OnTransportDone can follow a redirect and start the
        // next transmission, which sets pending again. Clearing it afterwards would lose that one
        // and leave the request unfinished.
        session.pending = nullptr;
        FUZZ_CHECK(!request->IsDone());
        pending->OnTransportDone(kWebErrorNone);
    }

    FUZZ_CHECK(request->IsDone());
    FUZZ_CHECK(completion.runs == 1 && completion.references == 0);
    // One start for the request itself and one per followed redirect, so a limit of 3 allows four.
    FUZZ_CHECK(session.starts >= 1 && session.starts <= redirectLimit + 1);
    const int64_t result = request->GetError();
    // The redirect past the limit is counted before it is refused.
    FUZZ_CHECK(request->GetRedirectCount() <= redirectLimit + (result == kWebErrorTooManyRedirects ? 1 : 0));
    const VorunWebRequestState state = request->GetState();
    if (result == kWebErrorGenericHttpError)
        FUZZ_CHECK(state == kWebRequestHttpError);
    else if (IsWebRequestError(result))
        FUZZ_CHECK(state == kWebRequestNetworkError);
    else
        FUZZ_CHECK(state == kWebRequestDone);
    // After a network error neither the buffer nor the status is compared; the other two final
    // states must show all accepted bytes, full progress and the last status played.
    if (state != kWebRequestNetworkError)
    {
        FUZZ_CHECK(buffer->GetDataSize() == session.accepted);
        FUZZ_CHECK(buffer->GetProgress() == 1.0f);
        FUZZ_CHECK(request->GetResponseCode() == session.lastStatus);
    }
    buffer->Release();
    request->Release();
    // Cleared after the release, as the transport looks the session up through this pointer while
    // the request may still use it.
    g_Session = nullptr;
    return 0;
}
