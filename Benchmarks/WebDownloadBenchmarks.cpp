// 64 MiB from a loopback server, plain and over TLS: through the web-connection bridge to a
// transport that only counts the bytes, against libcurl fetching the same URL in the same
// process. Both clients run the server's self-signed certificate unverified by a CA (the bridge
// accepts it through the certificate callback, curl with verification off).
#include "Classes/WebRequests/WWWConnection.h"
#include "Modules/VorunWebRequest/Transport/WebConnectionEvents.h"
#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace
{
constexpr uint64_t kBodyBytes = 64ull << 20;

// One instance serves one request: nothing resets m_Finished or received, so on a second request
// Wait() would return at once. received and failed are written without the lock, and the benchmark
// reads them only after Wait(), which returns once ReportFinished() has let go of the mutex.
class CountingTransport : public WebConnectionEvents
{
  public:
    void ReportStatus(int64_t) override {}
    void ReportResponseHeader(const char*, const char*) override {}
    void ReportResponseStarted(uint32_t) override {}
    void ReportReceivedData(const void*, uint32_t count, uint32_t) override { received += count; }
    void ReportNetworkError(int64_t) override { failed = true; }
    void ReportFinished() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Finished = true;
        // Notified while the mutex is still held: Wait() cannot return before this callback
        // releases the lock, so the transport on the waiter's stack is not destroyed in the middle
        // of the notification.
        m_Changed.notify_all();
    }
    void ReportSentBytes(uint64_t) override {}
    bool ValidateCertificate(const uint8_t*, size_t) override { return true; }
    const void* GetUploadData(size_t* count) override
    {
        *count = 0;
        return nullptr;
    }
    void ConsumeUploadData(size_t) override {}

    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Finished; });
    }

    uint64_t received = 0;
    bool failed = false;

  private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Finished = false;
};

// Both servers are built on the first call, whichever is asked for, and live until the program
// ends. The benchmarks call this before their timing loop, so the start-up is not measured.
LoopbackHttpServer& Server(bool tls)
{
    static const auto handler = [](const LoopbackRequest&)
    {
        return LoopbackResponse{
            LoopbackHttpServer::Head(200, "OK", {"Content-Length: " + std::to_string(kBodyBytes)}), {}, kBodyBytes};
    };
    static LoopbackHttpServer s_Plain(false, handler);
    static LoopbackHttpServer s_Tls(true, handler);
    return tls ? s_Tls : s_Plain;
}

void WebDownloadBridge(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    const std::string url = Server(tls).BaseUrl() + "/download";
    for (auto _ : state)
    {
        CountingTransport transport;
        VorunWWWConnectionDelegate* connection = VorunCreateWebRequest(&transport, "GET", nullptr, url.c_str());
        VorunSendWebRequest(connection, nullptr, 0, 60, true);
        transport.Wait();
        VorunDestroyWebRequest(connection);
        if (transport.failed || transport.received != kBodyBytes)
            state.SkipWithError("the download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}

// libcurl takes a return value other than the number of bytes offered as a write error and ends
// the transfer, so the full size * count is returned although the data is dropped.
size_t CountCurlBytes(char*, size_t size, size_t count, void* total)
{
    *static_cast<uint64_t*>(total) += size * count;
    return size * count;
}

void WebDownloadCurl(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    const std::string url = Server(tls).BaseUrl() + "/download";
    for (auto _ : state)
    {
        uint64_t received = 0;
        // A fresh handle per iteration has no open connection to reuse, so connecting, and the
        // handshake under TLS, is part of each measurement.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CountCurlBytes);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // CURLE_OK alone does not prove the download, since an HTTP error page also ends with it
        // unless CURLOPT_FAILONERROR is set.
        if (result != CURLE_OK || received != kBodyBytes)
            state.SkipWithError("the download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}
} // namespace

// Argument 0 is the plain server, 1 the TLS one. Wall-clock time is used because the measuring
// thread sleeps in Wait() during the transfer, which its CPU time would leave out.
BENCHMARK(WebDownloadBridge)
    ->Name("WebDownload/Bridge")
    ->ArgName("tls")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(WebDownloadCurl)
    ->Name("WebDownload/Curl")
    ->ArgName("tls")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// libcurl's global state, for every benchmark of this program.
int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
