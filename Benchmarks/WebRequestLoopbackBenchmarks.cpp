// 1,000 sequential GETs of 1 KiB from a loopback server: each through a web request with a
// buffer download handler, the platform transport and the web-connection bridge, the main
// thread running the background jobs' main-thread callbacks until the request's completion has
// run; against libcurl fetching the same URLs in the same process, one easy handle per request.
// Part of the web download benchmarks' program, whose main sets libcurl up.
#include "Classes/WebRequests/ShellWebRequestTransport.h"
#include "Classes/WebRequests/WWWConnection.h"
#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Modules/VorunWebRequest/WebRequestTestCompletion.h"
#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

namespace
{
constexpr int kRequests = 1000;
constexpr uint64_t kBodyBytes = 1024;

LoopbackHttpServer& Server()
{
    static LoopbackHttpServer s_Server(
        false,
        [](const LoopbackRequest&)
        {
            return LoopbackResponse{
                LoopbackHttpServer::Head(200, "OK", {"Content-Length: " + std::to_string(kBodyBytes)}), {}, kBodyBytes};
        });
    return s_Server;
}

std::string UrlOf(int index) { return Server().BaseUrl() + "/item/" + std::to_string(index); }

// True when the request ended with the whole body.
bool FetchThroughEngine(const std::string& url)
{
    VorunWebRequest* request = VorunWebRequest::Create();
    request->SetUrl(url.c_str());
    DownloadHandlerBuffer* buffer = DownloadHandlerBuffer::Create();
    request->SetDownloadHandler(buffer);
    buffer->Release();
    bool completed = false;
    const bool ok = WebRequestTest::SendAndWaitForCompletion(*request, completed) == kWebErrorNone && completed &&
                    request->GetState() == kWebRequestDone && buffer->GetDataSize() == kBodyBytes;
    request->Release();
    return ok;
}

void WebRequestLoopbackEngine(benchmark::State& state)
{
    InitializeJobSystem();
    GetVorunWebRequestManager().Initialize();
    InstallShellWebRequestTransport();
    for (auto _ : state)
        for (int i = 0; i < kRequests; ++i)
            if (!FetchThroughEngine(UrlOf(i)))
            {
                state.SkipWithError("a request failed");
                break;
            }
    VorunWebRequest::SetPlatformTransportFactory(nullptr);
    GetVorunWebRequestManager().Shutdown();
    ShutdownJobSystem();
    state.SetItemsProcessed(state.iterations() * kRequests);
}

size_t CountCurlBytes(char*, size_t size, size_t count, void* total)
{
    *static_cast<uint64_t*>(total) += size * count;
    return size * count;
}

void WebRequestLoopbackCurl(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kRequests; ++i)
        {
            uint64_t received = 0;
            CURL* curl = curl_easy_init();
            const std::string url = UrlOf(i);
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CountCurlBytes);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
            const CURLcode result = curl_easy_perform(curl);
            curl_easy_cleanup(curl);
            if (result != CURLE_OK || received != kBodyBytes)
            {
                state.SkipWithError("a request failed");
                break;
            }
        }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
} // namespace

BENCHMARK(WebRequestLoopbackEngine)->Name("WebRequestLoopback/Engine")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WebRequestLoopbackCurl)->Name("WebRequestLoopback/Curl")->Unit(benchmark::kMillisecond)->UseRealTime();
