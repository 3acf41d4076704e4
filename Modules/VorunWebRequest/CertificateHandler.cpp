/*
 * Parses a server's DER bytes, asks the handler about the result and frees the parsed certificate
 * afterwards, so a handler must not keep the reference past its call.
 */
#include "Modules/VorunWebRequest/CertificateHandler.h"

#include "Modules/TLS/TLSCertificate.h"

CertificateHandler::CertificateHandler() : ThreadSharedObject(kMemWebRequest) {}

CertificateHandler::~CertificateHandler() = default;

bool ValidateServerCertificate(CertificateHandler* handler, const uint8_t* der, size_t length)
{
    if (handler == nullptr)
        return false;
    TLSErrorState state = GetTLSInterfaceVersion();
    mbedtls_x509_crt* certificate = TLSCertificateParseDER(der, length, &state);
    // An error in state refuses the bytes even when the parser returned an object.
    if (certificate == nullptr || state.code != kTLSErrorNone)
    {
        TLSCertificateFree(certificate);
        return false;
    }
    const bool trusted = handler->ValidateCertificate(*certificate);
    TLSCertificateFree(certificate);
    return trusted;
}
