/*
 * Checks certificate parsing with the real certificate of a local test server and with input that
 * must fail. Success has to leave the error state as it was, and failure has to set it once. Fresh
 * states are used for independent failures, while one state is deliberately reused to show that
 * its error sticks.
 */
#include "Modules/TLS/TLSCertificate.h"

#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <mbedtls/x509_crt.h>

#include <cstring>
#include <vector>

namespace
{
// The loopback server's certificate, made when the server starts; the server itself is idle.
std::vector<uint8_t> TestCertificate()
{
    LoopbackHttpServer server(true, [](const LoopbackRequest&) { return LoopbackResponse{}; });
    return server.CertificateDer();
}

TEST(TLSCertificateTest, ACertificateIsParsedAndFreedAndTheStateStaysClean)
{
    const std::vector<uint8_t> der = TestCertificate();
    ASSERT_FALSE(der.empty());
    TLSErrorState state = GetTLSInterfaceVersion();
    EXPECT_EQ(state.interfaceVersion, 114031303u);
    EXPECT_EQ(state.code, kTLSErrorNone);
    EXPECT_EQ(state.detail, 0);
    mbedtls_x509_crt* certificate = TLSCertificateParseDER(der.data(), der.size(), &state);
    ASSERT_NE(certificate, nullptr);
    EXPECT_EQ(state.code, kTLSErrorNone);
    // The parsed object keeps the full DER bytes, so they must match the input in length and
    // content.
    EXPECT_EQ(certificate->raw.len, der.size());
    EXPECT_EQ(std::memcmp(certificate->raw.p, der.data(), der.size()), 0);
    TLSCertificateFree(certificate);
    // Without a state too.
    certificate = TLSCertificateParseDER(der.data(), der.size(), nullptr);
    ASSERT_NE(certificate, nullptr);
    TLSCertificateFree(certificate);
    TLSCertificateFree(nullptr);
}

TEST(TLSCertificateTest, FailuresSetTheCodeOnceAndAnotherVersionIsRefusedUntouched)
{
    const std::vector<uint8_t> der = TestCertificate();
    const uint8_t notACertificate[] = {0x30, 0x03, 0x02, 0x01, 0x05};

    TLSErrorState empty = GetTLSInterfaceVersion();
    // Good bytes with a length of 0 count as no input, whatever the pointer.
    EXPECT_EQ(TLSCertificateParseDER(der.data(), 0, &empty), nullptr);
    EXPECT_EQ(empty.code, kTLSErrorInvalidArgument);
    EXPECT_EQ(empty.detail, 0);
    TLSErrorState absent = GetTLSInterfaceVersion();
    // The reverse case: the length is plausible, but there is nothing to read.
    EXPECT_EQ(TLSCertificateParseDER(nullptr, 10, &absent), nullptr);
    EXPECT_EQ(absent.code, kTLSErrorInvalidArgument);

    TLSErrorState bad = GetTLSInterfaceVersion();
    EXPECT_EQ(TLSCertificateParseDER(notACertificate, sizeof(notACertificate), &bad), nullptr);
    EXPECT_EQ(bad.code, kTLSErrorLibrary);
    EXPECT_LT(bad.detail, 0);
    // The first error stays: a good certificate is refused while the state holds one.
    const int64_t first = bad.detail;
    // Both code and detail must still be those of the earlier failure.
    EXPECT_EQ(TLSCertificateParseDER(der.data(), der.size(), &bad), nullptr);
    EXPECT_EQ(bad.code, kTLSErrorLibrary);
    EXPECT_EQ(bad.detail, first);

    // A cut certificate is no certificate either.
    TLSErrorState cut = GetTLSInterfaceVersion();
    // Half the bytes leave the outer DER length pointing past the end of the input, which the
    // library reports as its own error.
    EXPECT_EQ(TLSCertificateParseDER(der.data(), der.size() / 2, &cut), nullptr);
    EXPECT_EQ(cut.code, kTLSErrorLibrary);
    EXPECT_LT(cut.detail, 0);

    // Versions must match exactly, so both direct neighbours are refused as well as 0.
    for (uint32_t version : {0u, kTLSInterfaceVersion - 1, kTLSInterfaceVersion + 1})
    {
        TLSErrorState other{version, kTLSErrorNone, 0};
        EXPECT_EQ(TLSCertificateParseDER(der.data(), der.size(), &other), nullptr) << version;
        // With a length of 0 this would set code 1 if the arguments were checked before the
        // version.
        EXPECT_EQ(TLSCertificateParseDER(der.data(), 0, &other), nullptr) << version;
        EXPECT_EQ(other.code, kTLSErrorNone) << version;
        EXPECT_EQ(other.detail, 0) << version;
    }
}
} // namespace
