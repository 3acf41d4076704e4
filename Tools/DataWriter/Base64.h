#pragma once
// Standard base64 (RFC 4648, "+/" and "=" padding) for binary payloads in descriptions and dumps.
#include <cstdint>
#include <string>
#include <vector>

std::string EncodeBase64(const uint8_t* bytes, size_t size);
// False for a character outside the alphabet, a length that is not a multiple of 4 or padding
// anywhere but the end.
bool DecodeBase64(const char* text, size_t length, std::vector<uint8_t>& out);
