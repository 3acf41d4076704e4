/*
 * Checks the verdict on real certificates taken from a loopback server, and the references a
 * request holds on its handler. The pinning handler compares raw DER and counts its calls, which
 * lets a test tell a refusal by the handler from one made before it was asked.
 */
#include "Modules/VorunWebRequest/CertificateHandler.h"

#include "Modules/VorunWebRequest/ScriptedWebRequestTestTransport.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <mbedtls/x509_crt.h>

#include <cstring>
#include <vector>

namespace CertificateHandlerTests
{
using namespace WebRequestTest;

// Trusts the certificate whose DER is the expected one; counts the questions.
class PinningCertificateHandler : public CertificateHandler
{
  public:
    explicit PinningCertificateHandler(std::vector<uint8_t> expected) : m_Expected(std::move(expected)) {}

    bool ValidateCertificate(const mbedtls_x509_crt& certificate) override
    {
        ++asked;
        // The lengths are compared first, so memcmp never reads past the shorter buffer.
        return certificate.raw.len == m_Expected.size() &&
               std::memcmp(certificate.raw.p, m_Expected.data(), m_Expected.size()) == 0;
    }

    int asked = 0;

  private:
    std::vector<uint8_t> m_Expected;
};

std::vector<uint8_t> TestCertificate()
{
    // The bytes are returned by value and outlive the server, which is destroyed on return.
    LoopbackHttpServer server(true, [](const LoopbackRequest&) { return LoopbackResponse{}; });
    return server.CertificateDer();
}

TEST(CertificateHandlerTest, TheHandlerJudgesTheParsedLeafAndAnythingElseFailsClosed)
{
    const std::vector<uint8_t> der = TestCertificate();
    const std::vector<uint8_t> other = TestCertificate();
    // The refusal below proves something only if the two servers present different certificates.
    ASSERT_NE(der, other);
    PinningCertificateHandler* handler = VORUN_NEW(PinningCertificateHandler, kMemWebRequest)(der);

    EXPECT_TRUE(ValidateServerCertificate(handler, der.data(), der.size()));
    EXPECT_FALSE(ValidateServerCertificate(handler, other.data(), other.size()));
    // One acceptance and one refusal, both decided by the handler.
    EXPECT_EQ(handler->asked, 2);
    // Bytes that are no certificate never reach the handler.
    EXPECT_FALSE(ValidateServerCertificate(handler, der.data(), der.size() / 2));
    EXPECT_FALSE(ValidateServerCertificate(handler, der.data(), 0));
    EXPECT_FALSE(ValidateServerCertificate(handler, nullptr, der.size()));
    // Still 2: the truncated, empty and null inputs were all refused before the handler was asked.
    EXPECT_EQ(handler->asked, 2);
    EXPECT_FALSE(ValidateServerCertificate(nullptr, der.data(), der.size()));
    handler->Release();
}

TEST(CertificateHandlerTest, TheRequestHandsItsHandlerToEveryTransmissionAndReleasesIt)
{
    GetVorunWebRequestManager().Initialize();
    TransportLog log;
    CertificateHandler* seen = nullptr;
    PinningCertificateHandler* handler = VORUN_NEW(PinningCertificateHandler, kMemWebRequest)(std::vector<uint8_t>());
    {
        RequestPtr request(TestRequest::Create(log));
        ASSERT_EQ(request->SetCertificateHandler(handler), kWebErrorNone);
        // Setting the same handler again must not add a reference: the creator's and the request's
        // make 2.
        ASSERT_EQ(request->SetCertificateHandler(handler), kWebErrorNone);
        EXPECT_EQ(handler->GetRefCount(), 2);
        // The lambda writes to seen by reference, so seen is declared outside the request's scope.
        log.onStart = [&seen](const WebRequestSendDescription& d) { seen = d.certificateHandler; };
        ASSERT_EQ(request->Begin(), kWebErrorNone);
        EXPECT_EQ(seen, handler);
        // Once begun, the request refuses even to clear its handler.
        EXPECT_EQ(request->SetCertificateHandler(nullptr), kWebErrorCannotModifyRequest);
    }
    // Destroying the request gave back its reference, leaving the creator's for the Release below.
    EXPECT_EQ(handler->GetRefCount(), 1);
    handler->Release();
    GetVorunWebRequestManager().Shutdown();
}
} // namespace CertificateHandlerTests
