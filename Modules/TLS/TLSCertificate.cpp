/*
 * Parses a DER certificate into an mbed TLS object on the secure memory label and frees it again,
 * leaving the first error in the caller's state.
 */
#include "Modules/TLS/TLSCertificate.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <mbedtls/x509_crt.h>

#include <cstring>

TLSErrorState GetTLSInterfaceVersion() { return TLSErrorState{kTLSInterfaceVersion, kTLSErrorNone, 0}; }

mbedtls_x509_crt* TLSCertificateParseDER(const uint8_t* bytes, size_t length, TLSErrorState* state)
{
    // Runs before the argument check, so a refused state is never overwritten; a null state skips
    // it.
    if (state != nullptr && (state->code != kTLSErrorNone || state->interfaceVersion != kTLSInterfaceVersion))
        return nullptr;
    if (bytes == nullptr || length == 0)
    {
        if (state != nullptr)
        {
            state->code = kTLSErrorInvalidArgument;
            state->detail = 0;
        }
        return nullptr;
    }
    void* memory = AllocateWithLabel(sizeof(mbedtls_x509_crt), 16, kMemSecure, kAllocateOptionNone, "", __LINE__);
    std::memset(memory, 0, sizeof(mbedtls_x509_crt));
    mbedtls_x509_crt* certificate = static_cast<mbedtls_x509_crt*>(memory);
    mbedtls_x509_crt_init(certificate);
    const int result = mbedtls_x509_crt_parse_der(certificate, bytes, length);
    if (result == 0)
        return certificate;
    // The object was initialised before parsing, so the normal free also clears up after a failed
    // parse.
    TLSCertificateFree(certificate);
    if (state != nullptr)
    {
        state->code = kTLSErrorLibrary;
        state->detail = static_cast<int64_t>(result);
    }
    return nullptr;
}

void TLSCertificateFree(mbedtls_x509_crt* certificate)
{
    if (certificate == nullptr)
        return;
    // Releases what the certificate owns; the structure itself came from our allocator and goes
    // back under the same label.
    mbedtls_x509_crt_free(certificate);
    FreeWithLabel(certificate, kMemSecure);
}
