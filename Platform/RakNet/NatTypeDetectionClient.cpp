#include "Platform/RakNet/NatTypeDetectionClient.h"

#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

namespace RakNet
{
bool NatTypeDetectionClient::DetectNATType(SystemAddress server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream request;
    request.Write(uint8_t{ID_NAT_TYPE_DETECTION_REQUEST});
    request.Write(true);
    request.Write(m_Peer->GetInternalID().port);
    return m_Peer->Send(&request, MEDIUM_PRIORITY, RELIABLE, 0, server, false);
}
} // namespace RakNet
