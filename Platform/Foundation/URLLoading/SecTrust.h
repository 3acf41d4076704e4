#pragma once
// A server's certificate chain as the TLS handshake gave it, with the verification of that chain
// against the system's certificate authorities (the CA bundle of the host) and the host name.
// SecTrustEvaluate maps the verification to the trust results: a chain that verifies is
// kSecTrustResultUnspecified, one that fails only for reasons a user may accept (an unknown
// authority, a self-signed or expired certificate, another host's name) is
// kSecTrustResultRecoverableTrustFailure, any other failure kSecTrustResultFatalTrustFailure.
// kSecTrustResultProceed stands for a chain the user has accepted before; this host keeps no such
// choices, so the evaluation never gives it. Any thread.
#include <cstdint>
#include <vector>

enum SecTrustResultType : uint32_t
{
    kSecTrustResultInvalid = 0,
    kSecTrustResultProceed = 1,
    kSecTrustResultDeny = 3,
    kSecTrustResultUnspecified = 4,
    kSecTrustResultRecoverableTrustFailure = 5,
    kSecTrustResultFatalTrustFailure = 6,
    kSecTrustResultOtherError = 7,
};

struct SecTrust
{
    // DER bytes, leaf first.
    std::vector<std::vector<uint8_t>> certificates;
    // The TLS library's verification flags (0 when the chain verified).
    uint32_t verificationFlags = 0;
};

// 0 on success; the result in `result`. A null trust or one without certificates fails (-1).
int32_t SecTrustEvaluate(const SecTrust* trust, SecTrustResultType* result);
// The mapping itself, for a verification's flags.
SecTrustResultType SecTrustResultForVerificationFlags(uint32_t flags);
// The leaf's DER bytes; null when the trust has no certificate.
const std::vector<uint8_t>* SecTrustLeafCertificateData(const SecTrust* trust);
