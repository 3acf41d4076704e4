#pragma once
// The managed faces of the web request's handlers. Each keeps the engine's handler in m_Ptr,
// the first field after the header, and gives its reference back once, from Dispose or from
// the finaliser (on the runtime's finaliser thread).
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"

namespace Managed::VorunEngine::Networking
{
struct DownloadHandler : System::Object
{
    void* m_Ptr;

    void Construct() {}
    void Dispose();
    void Finalize();
    TorvicArrayOf<uint8_t>* get_data();
    // The body decoded by the charset of the response's content type (UTF-8 without one, or
    // when the class library does not know it, with a warning); "" for no body.
    TorvicString* get_text();
    // Overridable; the base has no data.
    TorvicArrayOf<uint8_t>* GetData() { return nullptr; }
    TorvicString* GetText();
    System::Text::Encoding* SelectTextEncoding();

    // Internal calls.
    void Release();
    TorvicString* GetContentType();
    static TorvicArrayOf<uint8_t>* InternalGetByteArray(DownloadHandler* handler);
};

struct DownloadHandlerBuffer : DownloadHandler
{
    void Construct();
    TorvicArrayOf<uint8_t>* GetData() { return InternalGetByteArray(this); }
    static void* Create(DownloadHandlerBuffer* handler);
};

struct UploadHandler : System::Object
{
    void* m_Ptr;

    void Construct() {}
    void Dispose();
    void Finalize();
    void set_contentType(TorvicString* value);
    // Overridable; the base keeps no content type.
    void SetContentType(TorvicString* value) {}

    void Release();
};

struct UploadHandlerRaw : UploadHandler
{
    // System.ArgumentException for an empty array; null gives an empty body.
    void Construct(TorvicArrayOf<uint8_t>* data);
    void SetContentType(TorvicString* value) { InternalSetContentType(value); }

    static void* Create(UploadHandlerRaw* handler, TorvicArrayOf<uint8_t>* data);
    void InternalSetContentType(TorvicString* value);
};

// Scripts derive from it to judge a server's certificate; nothing in this system attaches one.
struct CertificateHandler : System::Object
{
    void* m_Ptr;

    void Construct() {}
    void Dispose();
    void Finalize();
    // Overridable; the base trusts nothing.
    bool ValidateCertificate(TorvicArrayOf<uint8_t>* certificateData) { return false; }
    // What the engine calls.
    bool ValidateCertificateNative(TorvicArrayOf<uint8_t>* certificateData);

    void Release();
};
} // namespace Managed::VorunEngine::Networking
