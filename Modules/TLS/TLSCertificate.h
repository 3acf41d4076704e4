#pragma once
// The engine's layer over mbed TLS: a server certificate in DER form parsed into an X.509
// certificate object and freed again. Every call carries an error state naming the interface
// version it was written against; a call refuses to run while the state holds an error, so the
// first error stays. Any thread.
#include <cstddef>
#include <cstdint>

struct mbedtls_x509_crt;

constexpr uint32_t kTLSInterfaceVersion = 114031303;

enum TLSErrorCode : uint32_t
{
    kTLSErrorNone = 0,
    kTLSErrorInvalidArgument = 1,
    // The detail holds the library's negative error value.
    kTLSErrorLibrary = 2,
};

struct TLSErrorState
{
    uint32_t interfaceVersion;
    uint32_t code;
    int64_t detail;
};

// A fresh state for this interface version.
TLSErrorState GetTLSInterfaceVersion();

// Null on failure: a state of another version or already holding an error (left unchanged),
// no bytes (code 1) or bytes that are no certificate (code 2). Free the result with
// TLSCertificateFree.
mbedtls_x509_crt* TLSCertificateParseDER(const uint8_t* bytes, size_t length, TLSErrorState* state);
// Null is ignored.
void TLSCertificateFree(mbedtls_x509_crt* certificate);
