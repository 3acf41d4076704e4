#pragma once
// Our connection handshake and keep-alive frames, sent on the peer's control channel. Every frame
// ends in a CRC-32 of the bytes before it; a frame whose checksum does not match was modified in
// transit. Plain value; any thread.
#include "Platform/RakNet/BitStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
struct HandshakeFrame
{
    enum Type : uint8_t
    {
        // Client to server once the transport is connected: who it is and what it presents.
        kHello = 1,
        // Server to client: admitted; carries the client's address as the server sees it.
        kAccept = 2,
        // Server to client: refused, with the kit's message id as the reason.
        kRefuse = 3,
        kPing = 4,
        kPong = 5,
    };
    enum class DecodeResult
    {
        kOk,
        // Cut short, an unknown type or version, or fields beyond their bounds.
        kMalformed,
        // Well formed but the checksum does not match.
        kModified,
    };

    static constexpr uint32_t kProtocolVersion = 1;
    static constexpr size_t kMaxPasswordLength = 255;
    static constexpr size_t kMaxPublicKeyLength = 1024;

    Type type = kHello;
    uint64_t guid = 0;
    // Hello: the password and the server key the client was given; empty when none.
    std::string password;
    std::vector<uint8_t> publicKey;
    // Accept: the client's address; Ping and Pong: the pinging side's time.
    SystemAddress address;
    uint64_t time = 0;
    // Refuse: the kit's message id.
    uint8_t reason = 0;

    std::vector<uint8_t> Encode() const;
    static DecodeResult Decode(const uint8_t* data, size_t size, HandshakeFrame& frame);
};

uint32_t ComputeCrc32(const uint8_t* data, size_t size);
} // namespace RakNet
