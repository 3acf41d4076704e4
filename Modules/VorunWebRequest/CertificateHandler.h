#pragma once
// Decides whether a server's certificate is trusted. Reference counted like the other handlers;
// the request holds one reference and hands the handler to its transport, which asks it from
// the connection's threads. Nothing in the engine makes one: without a handler the platform's
// own trust evaluation applies.
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <cstddef>
#include <cstdint>

struct mbedtls_x509_crt;

class CertificateHandler : public ThreadSharedObject<CertificateHandler>
{
  public:
    CertificateHandler();
    virtual ~CertificateHandler();

    // True to trust the server.
    virtual bool ValidateCertificate(const mbedtls_x509_crt& certificate) = 0;
};

// The verdict on a server's DER leaf certificate: false without a handler, and false when the
// bytes are no certificate (the handler is not asked).
bool ValidateServerCertificate(CertificateHandler* handler, const uint8_t* der, size_t length);
