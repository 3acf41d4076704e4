// Server certificate bytes, as a connection hands them over, through the TLS glue's DER parser:
// either a certificate whose raw form is the input's leading bytes and a clean error state, or
// no certificate and the state's invalid-argument or library code with the library's negative
// error. The certificate is freed again.
#include "Fuzz/FuzzCheck.h"
#include "Modules/TLS/TLSCertificate.h"

#include <mbedtls/x509_crt.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TLSErrorState state = GetTLSInterfaceVersion();
    mbedtls_x509_crt* certificate = TLSCertificateParseDER(size != 0 ? data : nullptr, size, &state);
    if (certificate != nullptr)
    {
        FUZZ_CHECK(state.code == kTLSErrorNone && state.detail == 0);
        FUZZ_CHECK(certificate->raw.len <= size);
        FUZZ_CHECK(std::memcmp(certificate->raw.p, data, certificate->raw.len) == 0);
        TLSCertificateFree(certificate);
    }
    else if (size == 0)
        FUZZ_CHECK(state.code == kTLSErrorInvalidArgument && state.detail == 0);
    else
        FUZZ_CHECK(state.code == kTLSErrorLibrary && state.detail < 0);
    // A state holding an error refuses the next parse untouched.
    const TLSErrorState before = state;
    if (state.code != kTLSErrorNone)
    {
        FUZZ_CHECK(TLSCertificateParseDER(data, size, &state) == nullptr);
        FUZZ_CHECK(state.code == before.code && state.detail == before.detail);
    }
    return 0;
}
