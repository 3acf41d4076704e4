/*
 * Implements the download, upload and certificate handlers: managed objects that each own an
 * engine object through m_Ptr. A concrete handler's Construct fills m_Ptr from Create; Dispose and
 * Finalize both go through ReleaseOnce, which gives it up once. Public accessors such as get_data,
 * get_text and set_contentType dispatch to virtual methods, so subclasses change behaviour by
 * overriding those. Text is decoded from the received bytes with the charset named in the content
 * type, or UTF-8 when there is none or it is unsupported.
 */
#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestHandlers.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGC.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <atomic>
#include <string>

namespace Managed::VorunEngine::Networking
{
namespace
{
// Works for any type with an m_Ptr and a Release method. A null m_Ptr means already released or
// never created, and nothing happens. Release receives the handler itself, so m_Ptr must stay set
// until the call has returned.
template <class Handler> void ReleaseOnce(Handler& handler)
{
    if (handler.m_Ptr == nullptr)
        return;
    handler.Release();
    handler.m_Ptr = nullptr;
}

// With the engine object gone the finaliser has nothing left to do, so it is suppressed. A second
// Dispose passes through without effect.
template <class Handler> void DisposeOnce(Handler& handler)
{
    ReleaseOnce(handler);
    System::GC::SuppressFinalize(&handler);
}

std::string Trim(std::string text, const char* characters)
{
    // For " utf-8 " and a set holding the space, first is 1 and the last kept index is 5, so 5 - 1
    // + 1 = 5 characters remain. Text made up only of trimmed characters must return early,
    // because substr throws when given npos as its start.
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// The charset parameter of a content type, "" without one.
std::string CharsetOf(const std::string& contentType)
{
    // The name is searched for in a lower-cased copy. Only single ASCII bytes change, so positions
    // in the copy are valid in contentType, from which the value is cut with its case kept. In
    // "text/html; Charset=UTF-8" the name is found at 11 and the equals sign at 18, which leaves
    // "UTF-8".
    std::string lower = contentType;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    const size_t name = lower.find("charset");
    if (name == std::string::npos)
        return "";
    const size_t equals = contentType.find('=', name);
    if (equals == std::string::npos)
        return "";
    constexpr const char* kSpace = " \t\r\n";
    // Trims the space around the value, then the quotes, then any space that was inside them: \"
    // utf-8 \" in quotes ends up as utf-8.
    std::string value = Trim(Trim(Trim(contentType.substr(equals + 1), kSpace), "'\""), kSpace);
    // Drops parameters that follow the charset: "utf-8; x=1" is cut at index 5 and leaves "utf-8".
    const size_t semicolon = value.find(';');
    if (semicolon != std::string::npos)
        value.erase(semicolon);
    return value;
}

TorvicString* NewString(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }
} // namespace

void DownloadHandler::Release()
{
    static std::atomic<void (*)(DownloadHandler*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Networking.DownloadHandler::Release()")(this);
}

TorvicString* DownloadHandler::GetContentType()
{
    static std::atomic<TorvicString* (*)(DownloadHandler*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Networking.DownloadHandler::GetContentType()")(this);
}

// Static, with the handler as an explicit argument. It is registered for subclasses, which can use
// it to read the bytes the engine holds.
TorvicArrayOf<uint8_t>* DownloadHandler::InternalGetByteArray(DownloadHandler* handler)
{
    static std::atomic<TorvicArrayOf<uint8_t>* (*)(DownloadHandler*)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.Networking.DownloadHandler::InternalGetByteArray(VorunEngine.Networking.DownloadHandler)")(
        handler);
}

void DownloadHandler::Dispose() { DisposeOnce(*this); }

void DownloadHandler::Finalize()
{
    // Releases without suppressing finalisation, since that is what is already under way.
    ReleaseThenFinalize(*this, [this] { ReleaseOnce(*this); });
}

// Goes through the virtual GetData, so a subclass that overrides it also changes what GetText
// decodes.
TorvicArrayOf<uint8_t>* DownloadHandler::get_data() { return TorvicCallVirtual<&DownloadHandler::GetData>(this); }

TorvicString* DownloadHandler::get_text() { return TorvicCallVirtual<&DownloadHandler::GetText>(this); }

System::Text::Encoding* DownloadHandler::SelectTextEncoding()
{
    // The content type is read on each call, so the result follows what the engine reports at that
    // moment.
    const std::string charset = CharsetOf(TorvicStringToUtf8(GetContentType()));
    if (!charset.empty())
    {
        try
        {
            // GetEncoding throws ArgumentException for a name it does not know. That must not stop
            // the caller from getting the text, so it is handled below.
            return System::Text::Encoding::GetEncoding(NewString(charset));
        }
        catch (const TorvicManagedException& e)
        {
            // Only the unsupported name is absorbed; any other managed exception continues
            // unchanged to the caller.
            if (!e.IsInstanceOf(TorvicClassOf<System::ArgumentException>()))
                throw;
            auto* exception = reinterpret_cast<System::Exception*>(e.GetObject());
            const std::string message =
                TorvicStringToUtf8(TorvicCallVirtual<&System::Exception::get_Message>(exception));
            // LogWarning takes an object, hence the cast of the string. The message names the
            // charset, so garbled text can be traced to the UTF-8 fallback.
            Debug::LogWarning(reinterpret_cast<System::Object*>(
                NewString("Unsupported charset \"" + charset + "\", decoding the text as UTF-8: " + message)));
        }
    }
    // Reached both without a charset and after a failed lookup.
    return System::Text::Encoding::get_UTF8();
}

TorvicString* DownloadHandler::GetText()
{
    TorvicArrayOf<uint8_t>* bytes = get_data();
    // An empty body gives an empty string, not null, and skips the choice of encoding, so it logs
    // no charset warning.
    if (bytes == nullptr || TorvicArrayLength(bytes) == 0)
        return NewString("");
    // GetString is called virtually because the object returned is a concrete encoding behind the
    // Encoding base type.
    return TorvicCallVirtual<&System::Text::Encoding::GetString>(SelectTextEncoding(), bytes);
}

void DownloadHandlerBuffer::Construct()
{
    // The base part is constructed before Create hands this object to the engine.
    DownloadHandler::Construct();
    m_Ptr = Create(this);
}

void* DownloadHandlerBuffer::Create(DownloadHandlerBuffer* handler)
{
    static std::atomic<void* (*)(DownloadHandlerBuffer*)> slot;
    return TorvicInternalCall(
        slot,
        "VorunEngine.Networking.DownloadHandlerBuffer::Create(VorunEngine.Networking.DownloadHandlerBuffer)")(handler);
}

void UploadHandler::Release()
{
    static std::atomic<void (*)(UploadHandler*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Networking.UploadHandler::Release()")(this);
}

void UploadHandler::Dispose() { DisposeOnce(*this); }

void UploadHandler::Finalize()
{
    ReleaseThenFinalize(*this, [this] { ReleaseOnce(*this); });
}

void UploadHandler::set_contentType(TorvicString* value)
{
    // The virtual call reaches the override of the concrete handler, such as the one
    // UploadHandlerRaw registers.
    TorvicCallVirtual<&UploadHandler::SetContentType>(this, value);
}

void UploadHandlerRaw::Construct(TorvicArrayOf<uint8_t>* data)
{
    UploadHandler::Construct();
    // Null and empty differ: a null array goes on to Create, while an empty one is refused. The
    // throw comes before Create, so no engine object is left behind to release.
    if (data != nullptr && TorvicArrayLength(data) == 0)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "Cannot create a data handler without payload data");
    m_Ptr = Create(this, data);
}

void* UploadHandlerRaw::Create(UploadHandlerRaw* handler, TorvicArrayOf<uint8_t>* data)
{
    static std::atomic<void* (*)(UploadHandlerRaw*, TorvicArrayOf<uint8_t>*)> slot;
    // The lookup name spells the parameter types in managed form, so the uint8_t array appears as
    // System.Byte[].
    return TorvicInternalCall(slot, "VorunEngine.Networking.UploadHandlerRaw::Create(VorunEngine.Networking."
                                    "UploadHandlerRaw,System.Byte[])")(handler, data);
}

void UploadHandlerRaw::InternalSetContentType(TorvicString* value)
{
    static std::atomic<void (*)(UploadHandlerRaw*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Networking.UploadHandlerRaw::InternalSetContentType(System.String)")(this,
                                                                                                               value);
}

void CertificateHandler::Release()
{
    static std::atomic<void (*)(CertificateHandler*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Networking.CertificateHandler::Release()")(this);
}

void CertificateHandler::Dispose() { DisposeOnce(*this); }

void CertificateHandler::Finalize()
{
    ReleaseThenFinalize(*this, [this] { ReleaseOnce(*this); });
}

bool CertificateHandler::ValidateCertificateNative(TorvicArrayOf<uint8_t>* certificateData)
{
    // A non-virtual entry point that returns the answer of the most derived ValidateCertificate
    // unchanged.
    return TorvicCallVirtual<&CertificateHandler::ValidateCertificate>(this, certificateData);
}

// GetData and GetText are visible to subclasses only; outside callers use the public get_data and
// get_text, which dispatch to them.
TORVIC_CLASS(kVorunWebRequestAssembly, DownloadHandler, System::Object, "VorunEngine.Networking", "DownloadHandler",
             kVorunWebRequestClass)
{
    Implements<System::IDisposable>();
    Field("m_Ptr", &DownloadHandler::m_Ptr, kTorvicFieldFamily);
    Constructor<&DownloadHandler::Construct>();
    Method<&DownloadHandler::Release>("Release", kTorvicMethodPrivate);
    Virtual<&DownloadHandler::Dispose>("Dispose");
    Finalizer<&DownloadHandler::Finalize>();
    Method<&DownloadHandler::get_data>("get_data", kVorunWebRequestAccessor);
    Method<&DownloadHandler::get_text>("get_text", kVorunWebRequestAccessor);
    Virtual<&DownloadHandler::GetData>("GetData", kTorvicMethodFamily);
    Virtual<&DownloadHandler::GetText>("GetText", kTorvicMethodFamily);
    Method<&DownloadHandler::SelectTextEncoding>("SelectTextEncoding", kTorvicMethodPrivate);
    Method<&DownloadHandler::GetContentType>("GetContentType", kTorvicMethodPrivate);
    Method<&DownloadHandler::InternalGetByteArray>("InternalGetByteArray", kTorvicMethodFamily);
}

// Overrides GetData alone. GetText, Dispose and the finaliser come from DownloadHandler, so
// decoding and release work as they do there.
TORVIC_CLASS(kVorunWebRequestAssembly, DownloadHandlerBuffer, DownloadHandler, "VorunEngine.Networking",
             "DownloadHandlerBuffer", kVorunWebRequestClass | kTorvicTypeSealed)
{
    Constructor<&DownloadHandlerBuffer::Construct>();
    Virtual<&DownloadHandlerBuffer::GetData>("GetData", kTorvicMethodFamily);
    Method<&DownloadHandlerBuffer::Create>("Create", kTorvicMethodPrivate);
}

// SetContentType is the point to override; set_contentType is the public way in.
TORVIC_CLASS(kVorunWebRequestAssembly, UploadHandler, System::Object, "VorunEngine.Networking", "UploadHandler",
             kVorunWebRequestClass)
{
    Implements<System::IDisposable>();
    Field("m_Ptr", &UploadHandler::m_Ptr, kTorvicFieldFamily);
    Constructor<&UploadHandler::Construct>();
    Method<&UploadHandler::Release>("Release", kTorvicMethodPrivate);
    Virtual<&UploadHandler::Dispose>("Dispose");
    Finalizer<&UploadHandler::Finalize>();
    Method<&UploadHandler::set_contentType>("set_contentType", kVorunWebRequestAccessor);
    Virtual<&UploadHandler::SetContentType>("SetContentType", kTorvicMethodFamily);
}

// Adds its constructor and content-type override, while release and finalisation stay with
// UploadHandler.
TORVIC_CLASS(kVorunWebRequestAssembly, UploadHandlerRaw, UploadHandler, "VorunEngine.Networking", "UploadHandlerRaw",
             kVorunWebRequestClass | kTorvicTypeSealed)
{
    Constructor<&UploadHandlerRaw::Construct>();
    Virtual<&UploadHandlerRaw::SetContentType>("SetContentType", kTorvicMethodFamily);
    Method<&UploadHandlerRaw::Create>("Create", kTorvicMethodPrivate);
    Method<&UploadHandlerRaw::InternalSetContentType>("InternalSetContentType", kTorvicMethodPrivate);
}

// Has the same release pattern as the other handlers. Subclasses supply their decision by
// overriding ValidateCertificate, not ValidateCertificateNative, which is registered as a plain
// method.
TORVIC_CLASS(kVorunWebRequestAssembly, CertificateHandler, System::Object, "VorunEngine.Networking",
             "CertificateHandler", kVorunWebRequestClass)
{
    Implements<System::IDisposable>();
    Field("m_Ptr", &CertificateHandler::m_Ptr, kTorvicFieldFamily);
    Constructor<&CertificateHandler::Construct>();
    Method<&CertificateHandler::Release>("Release", kTorvicMethodPrivate);
    Virtual<&CertificateHandler::Dispose>("Dispose");
    Finalizer<&CertificateHandler::Finalize>();
    Virtual<&CertificateHandler::ValidateCertificate>("ValidateCertificate", kTorvicMethodFamily);
    Method<&CertificateHandler::ValidateCertificateNative>("ValidateCertificateNative", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::Networking
