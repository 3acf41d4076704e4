#pragma once
// The calls of the shell's web-connection bridge that the platform transport makes, in their
// calling order: one connection object per transmission, created, sent, perhaps cancelled, then
// destroyed. The shell installs them at start-up with the transport.
#include <cstdint>
#include <map>
#include <string>

class VorunWWWConnectionDelegate;

struct WebConnectionBridge
{
    // `udata` is the connection's WebConnectionEvents; `headers` null is none.
    VorunWWWConnectionDelegate* (*create)(void* udata, const char* method,
                                          const std::map<std::string, std::string>* headers, const char* url);
    void (*send)(VorunWWWConnectionDelegate* connection, const void* body, uint64_t length, uint64_t timeoutSeconds,
                 bool wantCertificateCallback);
    void (*cancel)(VorunWWWConnectionDelegate* connection);
    // Waits for the connection's callbacks.
    void (*destroy)(VorunWWWConnectionDelegate* connection);
};

// Null removes the bridge.
void SetWebConnectionBridge(const WebConnectionBridge* bridge);
// Null until installed.
const WebConnectionBridge* GetWebConnectionBridge();
