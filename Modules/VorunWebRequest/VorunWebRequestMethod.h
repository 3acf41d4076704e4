#pragma once
// The HTTP method of a web request; kWebRequestCustom sends the request's custom verb.
#include <cstdint>

enum VorunWebRequestMethod : int32_t
{
    kWebRequestGet = 0,
    kWebRequestPost = 1,
    kWebRequestPut = 2,
    kWebRequestHead = 3,
    kWebRequestCustom = 4,
};
