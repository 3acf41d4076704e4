/*
 * Sorts a stored verification into a trust result by masking its flags, without looking into the
 * certificates themselves.
 */
#include "Platform/Foundation/URLLoading/SecTrust.h"

#include <mbedtls/x509.h>

SecTrustResultType SecTrustResultForVerificationFlags(uint32_t flags)
{
    if (flags == 0)
        return kSecTrustResultUnspecified;
    constexpr uint32_t kRecoverable = MBEDTLS_X509_BADCERT_NOT_TRUSTED | MBEDTLS_X509_BADCERT_EXPIRED |
                                      MBEDTLS_X509_BADCERT_FUTURE | MBEDTLS_X509_BADCERT_CN_MISMATCH;
    // One flag outside the mask is enough for a fatal result. Expired with a name mismatch (0x01 |
    // 0x04) masks to 0 and is recoverable; expired with revoked (0x01 | 0x02) leaves 0x02.
    return (flags & ~kRecoverable) == 0 ? kSecTrustResultRecoverableTrustFailure : kSecTrustResultFatalTrustFailure;
}

int32_t SecTrustEvaluate(const SecTrust* trust, SecTrustResultType* result)
{
    if (trust == nullptr || trust->certificates.empty() || result == nullptr)
        return -1;
    *result = SecTrustResultForVerificationFlags(trust->verificationFlags);
    return 0;
}

// The pointer refers into the trust, so it lasts no longer than the certificate list does.
const std::vector<uint8_t>* SecTrustLeafCertificateData(const SecTrust* trust)
{
    return trust == nullptr || trust->certificates.empty() ? nullptr : &trust->certificates.front();
}
