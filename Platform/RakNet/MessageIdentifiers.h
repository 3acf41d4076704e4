#pragma once
// The networking kit's message ids: the first byte of every packet the peer hands out, after the
// timestamp marker when a packet carries one.
#include <cstdint>

namespace RakNet
{
enum MessageIdentifier : uint8_t
{
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    // NAT punchthrough (NatPunchthroughClient): our request to the facilitator and its answer to
    // both sides, then the results the client hands out.
    ID_NAT_PUNCHTHROUGH_REQUEST = 66,
    ID_NAT_CONNECT_AT = 67,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_TARGET_UNRESPONSIVE = 70,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
    // The table service (LightweightDatabaseClient): requests, then the server's answers.
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
    // NAT-type detection (NatTypeDetectionClient): the request, then the type found.
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    // The relay header of a message the proxy delivers to the address that follows.
    ID_RELAY_TO_ADDRESS = 134,
};
} // namespace RakNet
