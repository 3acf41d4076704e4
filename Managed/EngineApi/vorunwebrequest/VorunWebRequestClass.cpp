/*
 * Puts checks and exceptions around the engine's web request and registers the managed types with
 * the runtime. Construct creates the engine object and applies URL, method and handlers through
 * the public setters, which confirm that the request is still modifiable before they make the
 * engine call and hand its result code to Check. Send starts the transfer and ties the returned
 * operation to the request; the status getters read the engine's state. Dispose and Finalize share
 * DisposeHandlers, which clears m_Ptr so that a second pass leaves the engine object alone. The
 * registrations at the end bind the members to their managed names.
 */
#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestClass.h"

#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestAssembly.h"
#include "Managed/EngineApi/vorunwebrequest/WebRequestUtils.h"
#include "Platform/Torvic/ClassLibrary/CorlibGC.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <atomic>
#include <string>

namespace Managed::VorunEngine::Networking
{
namespace
{
constexpr const char* kAlreadySent = "VorunWebRequest has already been sent and can no longer be changed";

using Error = VorunWebRequest::VorunWebRequestError;
using Method = VorunWebRequest::VorunWebRequestMethod;

// The length is counted up to the terminating zero, so text must not be null. Every call makes a
// new managed string.
TorvicString* NewString(const char* text) { return torvic_string_new_utf8(text, std::char_traits<char>::length(text)); }

// The null test comes first because length is read through the pointer.
bool IsNullOrEmpty(TorvicString* text) { return text == nullptr || text->length == 0; }
} // namespace

// Defines one member function that forwards to an engine call. Each expansion has its own static
// slot, shared by all requests; it is atomic because Release, for one, is reached from Dispose on
// the main thread and from Finalize on the finaliser thread. #Name yields the bare method name, as
// in "...VorunWebRequest::SetChunked", so calls whose lookup name carries a parameter list are
// written out by hand.
#define VORUN_WEB_REQUEST_CALL(Result, Name, Parameters, Arguments, Signature)                                         \
    Result VorunWebRequest::Name Parameters                                                                            \
    {                                                                                                                  \
        static std::atomic<Result(*) Signature> slot;                                                                  \
        return TorvicInternalCall(slot, "VorunEngine.Networking.VorunWebRequest::" #Name) Arguments;                   \
    }

// Needs no existing request: Construct stores the returned pointer in m_Ptr, and DisposeHandlers
// later gives it up through Release.
void* VorunWebRequest::Create()
{
    static std::atomic<void* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Networking.VorunWebRequest::Create()")();
}

TorvicString* VorunWebRequest::GetWebErrorString(VorunWebRequestError error)
{
    // In the lookup name a nested type is written as outer type, slash, inner type. The name must
    // agree with the function pointer type of the slot, since nothing in C++ checks one against
    // the other.
    static std::atomic<TorvicString* (*)(VorunWebRequestError)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.Networking.VorunWebRequest::GetWebErrorString(VorunEngine.Networking.VorunWebRequest/"
              "VorunWebRequestError)")(error);
}

// Parameters, arguments and signature are each wrapped in parentheses so that their commas do not
// split the macro's arguments. The signature starts with VorunWebRequest* and the arguments with
// this, because the engine function takes the object as an ordinary first parameter. Error has to
// be the file-local alias: a leading return type is looked up outside the class, where the nested
// enum's own name is not visible.
VORUN_WEB_REQUEST_CALL(void, Release, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(VorunWebRequestAsyncOperation*, BeginWebRequest, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(void, Abort, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(Error, SetCustomMethod, (TorvicString * customMethodName), (this, customMethodName),
                       (VorunWebRequest*, TorvicString*))
VORUN_WEB_REQUEST_CALL(Error, GetError, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(TorvicString*, GetUrl, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(Error, SetUrl, (TorvicString * url), (this, url), (VorunWebRequest*, TorvicString*))
VORUN_WEB_REQUEST_CALL(int64_t, get_responseCode, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(bool, IsExecuting, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(bool, get_isModifiable, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(bool, get_isDone, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(bool, get_isNetworkError, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(bool, get_isHttpError, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(float, GetDownloadProgress, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(uint64_t, get_downloadedBytes, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(Error, SetChunked, (bool chunked), (this, chunked), (VorunWebRequest*, bool))
VORUN_WEB_REQUEST_CALL(Error, InternalSetRequestHeader, (TorvicString * name, TorvicString* value), (this, name, value),
                       (VorunWebRequest*, TorvicString*, TorvicString*))
VORUN_WEB_REQUEST_CALL(TorvicString*, GetResponseHeader, (TorvicString * name), (this, name),
                       (VorunWebRequest*, TorvicString*))
VORUN_WEB_REQUEST_CALL(TorvicArrayOf<TorvicString*>*, GetResponseHeaderKeys, (), (this), (VorunWebRequest*))
VORUN_WEB_REQUEST_CALL(Error, SetUploadHandler, (UploadHandler * uh), (this, uh), (VorunWebRequest*, UploadHandler*))
VORUN_WEB_REQUEST_CALL(Error, SetDownloadHandler, (DownloadHandler * dh), (this, dh),
                       (VorunWebRequest*, DownloadHandler*))
#undef VORUN_WEB_REQUEST_CALL

VorunWebRequest::VorunWebRequestError VorunWebRequest::SetMethod(VorunWebRequestMethod methodType)
{
    static std::atomic<Error (*)(VorunWebRequest*, VorunWebRequestMethod)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Networking.VorunWebRequest::SetMethod(VorunEngine.Networking."
                                    "VorunWebRequest/VorunWebRequestMethod)")(this, methodType);
}

// The order matters. The setters work on the engine's request, so Create has to come first. The
// ownership flags are set before the setters because those can throw, for example on an empty
// method; the finaliser then still finds m_Ptr and the flags in a usable state.
void VorunWebRequest::Construct(TorvicString* url, TorvicString* method)
{
    m_Ptr = Create();
    ownsCertificateHandler = true;
    ownsDownloadHandler = true;
    ownsUploadHandler = true;
    set_url(url);
    set_method(method);
}

// Runs the two-argument form first, so the engine request exists before the handlers are attached.
// A null handler is passed on like any other, as CreateGet does for the upload side.
void VorunWebRequest::Construct(TorvicString* url, TorvicString* method, DownloadHandler* downloadHandler,
                                UploadHandler* uploadHandler)
{
    Construct(url, method);
    set_downloadHandler(downloadHandler);
    set_uploadHandler(uploadHandler);
}

VorunWebRequest* VorunWebRequest::CreateGet(TorvicString* url)
{
    // torvic_object_new only allocates, which is why Construct is called on both objects below.
    auto* buffer = reinterpret_cast<DownloadHandlerBuffer*>(torvic_object_new(TorvicClassOf<DownloadHandlerBuffer>()));
    auto* request = reinterpret_cast<VorunWebRequest*>(torvic_object_new(TorvicClassOf<VorunWebRequest>()));
    // Both results are tested before either object is constructed, so no Construct runs on a null
    // pointer.
    if (buffer == nullptr || request == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // The buffer must be constructed before the request: its Construct creates the engine-side
    // handler that the request's SetDownloadHandler call then relies on.
    buffer->Construct();
    request->Construct(url, NewString("GET"), buffer, nullptr);
    return request;
}

// Asks the engine each time instead of keeping a flag here, so the setters follow the engine's own
// view of whether the request can still change.
void VorunWebRequest::CheckModifiable()
{
    if (!get_isModifiable())
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), kAlreadySent);
}

// Turns an engine result code into an exception. OK returns quietly; any other value, named in the
// enum or not, becomes an InvalidOperationException carrying the engine's text for that code.
void VorunWebRequest::Check(VorunWebRequestError code)
{
    if (code != VorunWebRequestError::OK)
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(),
                    TorvicStringToUtf8(GetWebErrorString(code)).c_str());
}

void VorunWebRequest::set_url(TorvicString* value)
{
    CheckModifiable();
    // The URL is normalised against kLocalBaseUrl before the engine receives it. get_url reads the
    // engine's value back, so it can differ from the string passed in here.
    Check(SetUrl(VorunEngineInternal::WebRequestUtils::NormalizeUrl(value, NewString(kLocalBaseUrl))));
}

void VorunWebRequest::set_method(TorvicString* value)
{
    // The state is checked before the argument, so a null method on a request that was already
    // sent reports InvalidOperationException, not ArgumentException.
    CheckModifiable();
    if (IsNullOrEmpty(value))
        TorvicThrow(TorvicClassOf<System::ArgumentException>(),
                    "Cannot set a VorunWebRequest's method to an empty or null string");
    // Only the ASCII letters a to z change. 'g' is 103, and 103 - 32 gives 71, which is 'G'; the
    // bytes of multi-byte UTF-8 characters lie outside the range and stay as they are.
    std::string verb = TorvicStringToUtf8(value);
    for (char& c : verb)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    struct Known
    {
        const char* verb;
        Method method;
    };
    // The comparison is exact and runs on the upper-cased verb, so entries here must be in upper
    // case. "get" becomes "GET" and selects Method::Get.
    static constexpr Known kKnown[] = {
        {"GET", Method::Get}, {"POST", Method::Post}, {"PUT", Method::Put}, {"HEAD", Method::Head}};
    for (const Known& known : kKnown)
        if (verb == known.verb)
        {
            Check(SetMethod(known.method));
            return;
        }
    // Reached when no table entry matched: "patch" arrives here as "PATCH". Method::Custom is not
    // passed to SetMethod; the verb itself goes through SetCustomMethod.
    Check(SetCustomMethod(torvic_string_new_utf8(verb.data(), verb.size())));
}

void VorunWebRequest::set_chunkedTransfer(bool value)
{
    CheckModifiable();
    Check(SetChunked(value));
}

void VorunWebRequest::SetRequestHeader(TorvicString* name, TorvicString* value)
{
    // Here the arguments are checked before the state, the reverse of set_method. An empty value
    // is accepted; only null is refused.
    if (IsNullOrEmpty(name))
        TorvicThrow(TorvicClassOf<System::ArgumentException>(),
                    "Cannot set a Request Header with a null or empty name");
    if (value == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "Cannot set a Request header with a null");
    CheckModifiable();
    Check(InternalSetRequestHeader(name, value));
}

void VorunWebRequest::set_downloadHandler(DownloadHandler* value)
{
    CheckModifiable();
    // The field is written only after Check has passed. If the engine refuses the handler, the
    // exception leaves m_DownloadHandler as it was, so get_downloadHandler and DisposeHandlers
    // keep working with the earlier one.
    Check(SetDownloadHandler(value));
    m_DownloadHandler = value;
}

void VorunWebRequest::set_uploadHandler(UploadHandler* value)
{
    CheckModifiable();
    // Same order as for the download handler: m_UploadHandler changes only once the engine has
    // accepted the value.
    Check(SetUploadHandler(value));
    m_UploadHandler = value;
}

float VorunWebRequest::get_downloadProgress()
{
    // The -1 lets a caller tell a request that has not started from one that is running with
    // nothing received yet.
    if (!IsExecuting() && !get_isDone())
        return -1.0f;
    return GetDownloadProgress();
}

TorvicString* VorunWebRequest::get_error()
{
    // The two flags decide whether there is an error at all; the engine's code is fetched only to
    // look up its text.
    if (!get_isNetworkError() && !get_isHttpError())
        return nullptr;
    return GetWebErrorString(GetError());
}

System::Collections::Generic::Dictionary<TorvicString*, TorvicString*>* VorunWebRequest::GetAllResponseHeaders()
{
    // The engine gives the names only, so each value needs a further GetResponseHeader call. A
    // null array and an empty one are treated alike, so callers must expect null and not an empty
    // dictionary.
    TorvicArrayOf<TorvicString*>* names = GetResponseHeaderKeys();
    if (names == nullptr || TorvicArrayLength(names) == 0)
        return nullptr;
    auto* headers = System::Collections::Generic::Dictionary<TorvicString*, TorvicString*>::New();
    for (int32_t i = 0; i < TorvicArrayLength(names); ++i)
    {
        TorvicString* name = TorvicArrayAt(names, i);
        // set_Item replaces an existing entry, so a name that occurs twice does not throw as Add
        // would.
        headers->set_Item(name, GetResponseHeader(name));
    }
    return headers;
}

VorunWebRequestAsyncOperation* VorunWebRequest::Send()
{
    // The engine may return no operation, in which case null goes back to the caller. Otherwise
    // the link set here lets code that holds only the operation reach its request.
    VorunWebRequestAsyncOperation* operation = BeginWebRequest();
    if (operation != nullptr)
        operation->set_webRequest(this);
    return operation;
}

// Shared by Dispose and Finalize, and may run more than once. The handler fields are not cleared,
// so a second pass calls the handlers' Dispose again, and their own m_Ptr test makes that
// harmless. Clearing an owns flag beforehand keeps that handler alive for reuse with another
// request.
void VorunWebRequest::DisposeHandlers()
{
    // The virtual call lets a managed subclass run its own Dispose.
    if (ownsDownloadHandler && m_DownloadHandler != nullptr)
        TorvicCallVirtual<&DownloadHandler::Dispose>(m_DownloadHandler);
    if (ownsUploadHandler && m_UploadHandler != nullptr)
        TorvicCallVirtual<&UploadHandler::Dispose>(m_UploadHandler);
    if (ownsCertificateHandler && m_CertificateHandler != nullptr)
        TorvicCallVirtual<&CertificateHandler::Dispose>(m_CertificateHandler);
    if (m_Ptr != nullptr)
    {
        // Abort and Release both act on the engine request behind this object, so m_Ptr is cleared
        // only after them. Abort has to come first, while the request still exists.
        Abort();
        Release();
        m_Ptr = nullptr;
    }
}

void VorunWebRequest::Dispose()
{
    // Finalisation is suppressed only after the cleanup has succeeded; if a handler's Dispose
    // throws, the finaliser still gets its turn.
    DisposeHandlers();
    System::GC::SuppressFinalize(this);
}

void VorunWebRequest::Finalize()
{
    // Does the same cleanup as Dispose, for a request that nobody disposed, but without
    // SuppressFinalize, since the finaliser is already running.
    ReleaseThenFinalize(*this, [this] { DisposeHandlers(); });
}

// The strings are what managed code and reflection look up, so renaming a C++ member must leave
// its string unchanged.
TORVIC_CLASS(kVorunWebRequestAssembly, VorunWebRequest, System::Object, "VorunEngine.Networking", "VorunWebRequest",
             kVorunWebRequestClass)
{
    Implements<System::IDisposable>();
    Field("m_Ptr", &VorunWebRequest::m_Ptr, kTorvicFieldFamily);
    Field("m_DownloadHandler", &VorunWebRequest::m_DownloadHandler, kTorvicFieldFamily);
    Field("m_UploadHandler", &VorunWebRequest::m_UploadHandler, kTorvicFieldFamily);
    Field("m_CertificateHandler", &VorunWebRequest::m_CertificateHandler, kTorvicFieldFamily);
    Field("m_Uri", &VorunWebRequest::m_Uri, kTorvicFieldFamily);
    Field("ownsCertificateHandler", &VorunWebRequest::ownsCertificateHandler, kTorvicFieldPublic);
    Field("ownsDownloadHandler", &VorunWebRequest::ownsDownloadHandler, kTorvicFieldPublic);
    Field("ownsUploadHandler", &VorunWebRequest::ownsUploadHandler, kTorvicFieldPublic);
    // Construct is overloaded, so the cast is needed to pick one of the two signatures.
    Constructor<static_cast<void (VorunWebRequest::*)(TorvicString*, TorvicString*)>(&VorunWebRequest::Construct)>();
    Constructor<static_cast<void (VorunWebRequest::*)(TorvicString*, TorvicString*, DownloadHandler*, UploadHandler*)>(
        &VorunWebRequest::Construct)>();
    Method<&VorunWebRequest::CreateGet>("CreateGet");
    // The accessor flags add the special-name bit, which marks the method as belonging to a
    // property.
    Method<&VorunWebRequest::get_url>("get_url", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::set_url>("set_url", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::set_method>("set_method", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::set_chunkedTransfer>("set_chunkedTransfer", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::SetRequestHeader>("SetRequestHeader");
    Method<&VorunWebRequest::get_downloadHandler>("get_downloadHandler", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::set_downloadHandler>("set_downloadHandler", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::get_uploadHandler>("get_uploadHandler", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::set_uploadHandler>("set_uploadHandler", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::get_downloadProgress>("get_downloadProgress", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::get_error>("get_error", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::GetAllResponseHeaders>("GetAllResponseHeaders");
    Method<&VorunWebRequest::Send>("Send");
    Virtual<&VorunWebRequest::Dispose>("Dispose");
    Finalizer<&VorunWebRequest::Finalize>();
    // Several of these private calls have a checked public counterpart, such as SetChunked behind
    // set_chunkedTransfer. Calling them directly skips the modifiable test and drops the result
    // code.
    Method<&VorunWebRequest::Create>("Create", kTorvicMethodPrivate);
    Method<&VorunWebRequest::Release>("Release", kTorvicMethodPrivate);
    Method<&VorunWebRequest::BeginWebRequest>("BeginWebRequest", kTorvicMethodPrivate);
    Method<&VorunWebRequest::GetWebErrorString>("GetWebErrorString", kTorvicMethodPrivate);
    Method<&VorunWebRequest::Abort>("Abort");
    Method<&VorunWebRequest::SetMethod>("SetMethod", kTorvicMethodPrivate);
    Method<&VorunWebRequest::SetCustomMethod>("SetCustomMethod", kTorvicMethodPrivate);
    Method<&VorunWebRequest::GetError>("GetError", kTorvicMethodPrivate);
    Method<&VorunWebRequest::GetUrl>("GetUrl", kTorvicMethodPrivate);
    Method<&VorunWebRequest::SetUrl>("SetUrl", kTorvicMethodPrivate);
    Method<&VorunWebRequest::get_responseCode>("get_responseCode", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::IsExecuting>("IsExecuting", kTorvicMethodPrivate);
    Method<&VorunWebRequest::get_isModifiable>("get_isModifiable", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::get_isDone>("get_isDone", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::get_isNetworkError>("get_isNetworkError", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::get_isHttpError>("get_isHttpError", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::GetDownloadProgress>("GetDownloadProgress", kTorvicMethodPrivate);
    Method<&VorunWebRequest::get_downloadedBytes>("get_downloadedBytes", kVorunWebRequestAccessor);
    Method<&VorunWebRequest::SetChunked>("SetChunked", kTorvicMethodPrivate);
    Method<&VorunWebRequest::InternalSetRequestHeader>("InternalSetRequestHeader", kTorvicMethodPrivate);
    Method<&VorunWebRequest::GetResponseHeader>("GetResponseHeader");
    Method<&VorunWebRequest::GetResponseHeaderKeys>("GetResponseHeaderKeys", kTorvicMethodPrivate);
    Method<&VorunWebRequest::SetUploadHandler>("SetUploadHandler", kTorvicMethodPrivate);
    Method<&VorunWebRequest::SetDownloadHandler>("SetDownloadHandler", kTorvicMethodPrivate);
}

// The namespace is empty because a nested type takes its namespace from the enclosing class named
// by NestedIn.
TORVIC_CLASS(kVorunWebRequestAssembly, VorunWebRequest::VorunWebRequestMethod, System::Enum, "",
             "VorunWebRequestMethod", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<VorunWebRequest>();
    Value("Get", VorunWebRequest::VorunWebRequestMethod::Get);
    Value("Post", VorunWebRequest::VorunWebRequestMethod::Post);
    Value("Put", VorunWebRequest::VorunWebRequestMethod::Put);
    Value("Head", VorunWebRequest::VorunWebRequestMethod::Head);
    Value("Custom", VorunWebRequest::VorunWebRequestMethod::Custom);
}

TORVIC_CLASS(kVorunWebRequestAssembly, VorunWebRequest::VorunWebRequestError, System::Enum, "", "VorunWebRequestError",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<VorunWebRequest>();
    // Only success has a name. Other engine codes still travel through this type as plain int32
    // values, and Check needs no more than the comparison with OK.
    Value("OK", VorunWebRequest::VorunWebRequestError::OK);
}

TORVIC_CLASS(kVorunWebRequestAssembly, VorunWebRequestAsyncOperation, AsyncOperation, "VorunEngine.Networking",
             "VorunWebRequestAsyncOperation", kVorunWebRequestClass)
{
    // The field name follows the pattern of a C# auto-property's storage. The getter is public and
    // the setter private, so managed callers can read the link that Send makes but not change it.
    Field("<webRequest>k__BackingField", &VorunWebRequestAsyncOperation::webRequestField, kTorvicFieldPrivate);
    Method<&VorunWebRequestAsyncOperation::get_webRequest>("get_webRequest", kVorunWebRequestAccessor);
    Method<&VorunWebRequestAsyncOperation::set_webRequest>("set_webRequest",
                                                           kTorvicMethodPrivate | kTorvicMethodSpecialName);
}
} // namespace Managed::VorunEngine::Networking
