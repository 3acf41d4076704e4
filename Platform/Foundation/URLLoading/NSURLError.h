/*
 * Gives failures as negative numbers, so that one signed integer can carry either a byte count (0
 * or more) or an error code, as the reads of URLSocketStream do.
 */
#pragma once
// The URL loading system's error codes (domain "NSURLErrorDomain").
#include <cstdint>

enum NSURLErrorCode : int32_t
{
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorUserCancelledAuthentication = -1012,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};
