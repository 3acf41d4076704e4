#pragma once
// A web request's result codes: 0 no result yet, 1 finished without error, 2 and above the
// errors. The first error recorded wins: StoreWebRequestResult only replaces a value below 2.
#include <atomic>
#include <cstdint>

enum VorunWebRequestError : int64_t
{
    kWebErrorNone = 0,
    kWebErrorOK = 1,
    kWebErrorUnknown = 2,
    kWebErrorSDKError = 3,
    kWebErrorUnsupportedProtocol = 4,
    kWebErrorMalformattedUrl = 5,
    kWebErrorCannotResolveProxy = 6,
    kWebErrorCannotResolveHost = 7,
    kWebErrorCannotConnectToHost = 8,
    kWebErrorAccessDenied = 9,
    kWebErrorGenericHttpError = 10,
    kWebErrorWriteError = 11,
    kWebErrorReadError = 12,
    kWebErrorOutOfMemory = 13,
    kWebErrorTimeout = 14,
    kWebErrorHttpPostError = 15,
    kWebErrorSslCannotConnect = 16,
    kWebErrorAborted = 17,
    kWebErrorTooManyRedirects = 18,
    kWebErrorReceivedNoData = 19,
    kWebErrorSslNotSupported = 20,
    kWebErrorFailedToSendData = 21,
    kWebErrorFailedToReceiveData = 22,
    kWebErrorSslCertificateError = 23,
    kWebErrorSslCipherNotAvailable = 24,
    kWebErrorSslCACertError = 25,
    kWebErrorUnrecognizedContentEncoding = 26,
    kWebErrorLoginFailed = 27,
    kWebErrorSslShutdownFailed = 28,
    kWebErrorRedirectLimitInvalid = 29,
    kWebErrorInvalidRedirect = 30,
    kWebErrorCannotModifyRequest = 31,
    kWebErrorHeaderNameContainsInvalidCharacters = 32,
    kWebErrorHeaderValueContainsInvalidCharacters = 33,
    kWebErrorCannotOverrideSystemHeaders = 34,
    kWebErrorAlreadySent = 35,
    kWebErrorInvalidMethod = 36,
    kWebErrorNotImplemented = 37,
    kWebErrorNoInternetConnection = 38,
};

inline bool IsWebRequestError(int64_t code) { return code >= kWebErrorUnknown; }

// The text of codes 2-38; null for any other value.
const char* GetWebErrorString(int64_t code);

// Stores `code` unless an error is already stored; true when stored. Any thread.
bool StoreWebRequestResult(std::atomic<int64_t>& result, int64_t code);
