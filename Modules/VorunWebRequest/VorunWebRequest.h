#pragma once
// The request scripts create: local file URLs go to the file transport; any other URL to the
// platform transport the engine installed, or, when none is, to one that fails every send with
// 8 "Cannot connect to destination host".
#include "Modules/VorunWebRequest/VorunWebRequestProto.h"

class VorunWebRequest : public VorunWebRequestProto
{
  public:
    // Any thread; allocated under label WebRequest.
    using TransportFactory = VorunWebRequestTransport* (*)();

    static VorunWebRequest* Create();
    // Main thread, before requests are sent; null removes it.
    static void SetPlatformTransportFactory(TransportFactory factory);

  private:
    VorunWebRequest() = default;
    VorunWebRequestTransport* CreateTransport() override;
};
