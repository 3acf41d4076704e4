/*
 * Gives the managed networking classes their native functions: a static table maps each managed
 * call name to a function here, which unwraps the engine object from its wrapper, converts strings
 * and arrays, and forwards to the request or handler. Setters hand result codes back as integers,
 * while sending raises managed exceptions itself. A send goes through RequestBeginWebRequest,
 * which joins the request, its async operation and the operation's wrapper and settles who holds
 * which reference. Redirects travel the other way, from the engine into a managed method, once the
 * resolver is installed.
 */
#include "Modules/VorunWebRequest/Bindings/VorunWebRequestBindings.h"

#include "Modules/VorunWebRequest/Bindings/VorunWebRequestAsyncOperation.h"
#include "Modules/VorunWebRequest/CertificateHandler.h"
#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"
#include "Modules/VorunWebRequest/UploadHandlerRaw.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Modules/VorunWebRequest/VorunWebRequestScriptingClasses.h"
#include "Runtime/Export/AsyncOperationBindings.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <cstring>
#include <iterator>

namespace
{
// The engine object behind a wrapper; System.ArgumentNullException for "_vorun_self" when the
// wrapper is null or released.
template <typename T> T* Self(ScriptingObjectPtr wrapper)
{
    // A null wrapper is never asked for its pointer, so both kinds of missing object end in the
    // same exception below.
    void* native = wrapper != nullptr ? ScriptingObjectGetCachedPtr(wrapper) : nullptr;
    if (native == nullptr)
        RaiseArgumentNullException("_vorun_self");
    // The cast from void* checks nothing, so T has to suit the managed class the call belongs to.
    return static_cast<T*>(native);
}

// A handler argument: null stays null.
template <typename T> T* HandlerOf(ScriptingObjectPtr wrapper)
{
    // A released wrapper also yields null here, so it is passed on like an absent handler, where
    // Self would raise.
    return wrapper != nullptr ? static_cast<T*>(ScriptingObjectGetCachedPtr(wrapper)) : nullptr;
}

// The result codes as the managed enum carries them.
using Codes = int32_t;

void CertificateHandlerRelease(ScriptingObjectPtr self) { Self<CertificateHandler>(self)->Release(); }
void DownloadHandlerRelease(ScriptingObjectPtr self) { Self<DownloadHandler>(self)->Release(); }
void UploadHandlerRelease(ScriptingObjectPtr self) { Self<UploadHandler>(self)->Release(); }

ScriptingStringPtr DownloadHandlerGetContentType(ScriptingObjectPtr self)
{
    return ScriptingStringNew(Self<DownloadHandler>(self)->GetContentType().c_str());
}

ScriptingArrayPtr DownloadHandlerInternalGetByteArray(ScriptingObjectPtr handler)
{
    // Self is not used because this call reports a missing handler differently: a
    // NullReferenceException with its own text in place of an ArgumentNullException.
    auto* native = handler != nullptr ? static_cast<DownloadHandler*>(ScriptingObjectGetCachedPtr(handler)) : nullptr;
    if (native == nullptr)
        RaiseNullException("DownloadHandler has already been destroyed");
    const uint64_t size = native->GetDataSize();
    ScriptingArrayPtr bytes =
        ScriptingArrayNew(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Byte"), 1, size);
    // With no data the script still gets an array, of length 0. The copy is skipped because such
    // an array has no element 0 to point at.
    if (size != 0)
        std::memcpy(ScriptingArrayElementPtr(bytes, 0, 1), native->GetData(), static_cast<size_t>(size));
    return bytes;
}

void* DownloadHandlerBufferCreate(ScriptingObjectPtr wrapper) { return DownloadHandlerBuffer::Create(wrapper); }

void* UploadHandlerRawCreate(ScriptingObjectPtr wrapper, ScriptingArrayPtr bytes)
{
    // A null array and an empty one look the same from here on: count 0 and a null data pointer.
    // The address of element 0 is asked for only when that element exists.
    const uint32_t count = bytes != nullptr ? ScriptingArrayLength(bytes) : 0;
    return UploadHandlerRaw::Create(count != 0 ? ScriptingArrayElementPtr(bytes, 0, 1) : nullptr, count, wrapper);
}

void UploadHandlerRawInternalSetContentType(ScriptingObjectPtr self, ScriptingStringPtr contentType)
{
    ScriptingStringArgument text(contentType);
    // The UTF-8 text is a temporary that lives until the end of this statement, so the pointer is
    // good for the duration of the call only.
    Self<UploadHandler>(self)->SetContentType(text.ToUTF8().c_str());
}

ScriptingStringPtr GetWebErrorStringCall(int32_t code)
{
    const char* text = GetWebErrorString(code);
    // A code without a text reaches the script as a null string, not as an empty one.
    return text != nullptr ? ScriptingStringNew(text) : nullptr;
}

void* RequestCreate() { return VorunWebRequest::Create(); }
void RequestRelease(ScriptingObjectPtr self) { Self<VorunWebRequestProto>(self)->Release(); }

// Sends the request and returns the managed operation for it. An aborted request gives null
// without an exception; other failures of Begin raise with the error's text. Create leaves one
// reference to the operation with this function, and each path below must either pass it to the
// wrapper or release it.
ScriptingObjectPtr RequestBeginWebRequest(ScriptingObjectPtr self)
{
    VorunWebRequestProto& request = *Self<VorunWebRequestProto>(self);
    // Checked before anything is created, so a second send neither allocates an operation nor
    // replaces the completion attached by the first.
    if (request.GetState() != kWebRequestModifiable)
        RaiseInvalidOperationException("VorunWebRequest has already been sent; cannot begin sending the request again");
    VorunWebRequestAsyncOperation* operation = VorunWebRequestAsyncOperation::Create(request);
    // Attached before Begin because the request can finish inside Begin, and its completion has to
    // be in place by then.
    request.AttachCompletion(operation);
    const VorunWebRequestError result = request.Begin();
    if (result == kWebErrorNone || result == kWebErrorOK)
    {
        // The reference from Create now belongs to the wrapper, which gives it back when it is
        // destroyed. If no wrapper could be made, nobody else would do so, hence the Release
        // below.
        ScriptingObjectPtr wrapper = CreateScriptingAsyncOperation(
            *operation, GetVorunWebRequestScriptingClasses()->VorunWebRequestAsyncOperation);
        if (wrapper == nullptr)
            operation->Release();
        else if (operation->GetRequest() == nullptr)
        {
            // Finished inside Begin (no job system): the completion that lets the wrapper go
            // has already run, so the wrapper is not held for it.
            operation->ReleaseScriptingObject();
        }
        return wrapper;
    }
    // Begin failed, so there will be no wrapper to take over the creator's reference. The
    // request's own reference is dropped by the failing Begin.
    operation->Release();
    // The text goes through "%s" so that a percent sign in it is not read as a format directive.
    if (result != kWebErrorAborted)
        RaiseInvalidOperationException("%s", GetWebErrorString(result));
    return nullptr;
}

void RequestAbort(ScriptingObjectPtr self) { Self<VorunWebRequestProto>(self)->Abort(); }

Codes RequestSetMethod(ScriptingObjectPtr self, int32_t method)
{
    return static_cast<Codes>(Self<VorunWebRequestProto>(self)->SetMethod(static_cast<VorunWebRequestMethod>(method)));
}

Codes RequestSetCustomMethod(ScriptingObjectPtr self, ScriptingStringPtr verb)
{
    ScriptingStringArgument text(verb);
    return static_cast<Codes>(Self<VorunWebRequestProto>(self)->SetCustomMethod(text.ToUTF8().c_str()));
}

Codes RequestGetError(ScriptingObjectPtr self)
{
    return static_cast<Codes>(Self<VorunWebRequestProto>(self)->GetError());
}

ScriptingStringPtr RequestGetUrl(ScriptingObjectPtr self)
{
    return ScriptingStringNew(Self<VorunWebRequestProto>(self)->GetUrl().c_str());
}

Codes RequestSetUrl(ScriptingObjectPtr self, ScriptingStringPtr url)
{
    ScriptingStringArgument text(url);
    return static_cast<Codes>(Self<VorunWebRequestProto>(self)->SetUrl(text.ToUTF8().c_str()));
}

int64_t RequestGetResponseCode(ScriptingObjectPtr self) { return Self<VorunWebRequestProto>(self)->GetResponseCode(); }
bool RequestIsExecuting(ScriptingObjectPtr self) { return Self<VorunWebRequestProto>(self)->IsExecuting(); }
bool RequestIsModifiable(ScriptingObjectPtr self)
{
    return Self<VorunWebRequestProto>(self)->GetState() == kWebRequestModifiable;
}
bool RequestIsDone(ScriptingObjectPtr self) { return Self<VorunWebRequestProto>(self)->IsDone(); }
bool RequestIsNetworkError(ScriptingObjectPtr self) { return Self<VorunWebRequestProto>(self)->IsNetworkError(); }
bool RequestIsHttpError(ScriptingObjectPtr self) { return Self<VorunWebRequestProto>(self)->IsHttpError(); }
float RequestGetDownloadProgress(ScriptingObjectPtr self)
{
    return Self<VorunWebRequestProto>(self)->GetDownloadProgress();
}
uint64_t RequestGetDownloadedBytes(ScriptingObjectPtr self)
{
    return Self<VorunWebRequestProto>(self)->GetDownloadedBytes();
}

Codes RequestSetChunked(ScriptingObjectPtr self, bool chunked)
{
    return static_cast<Codes>(Self<VorunWebRequestProto>(self)->SetChunked(chunked));
}

Codes RequestInternalSetRequestHeader(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingStringPtr value)
{
    VorunWebRequestProto& request = *Self<VorunWebRequestProto>(self);
    // Tested before the strings are converted, so once the request is sent the answer is the same
    // code whatever the name and value are.
    if (request.GetState() != kWebRequestModifiable)
        return static_cast<Codes>(kWebErrorCannotModifyRequest);
    ScriptingStringArgument nameText(name);
    ScriptingStringArgument valueText(value);
    return static_cast<Codes>(request.SetRequestHeader(nameText.ToUTF8().c_str(), valueText.ToUTF8().c_str()));
}

ScriptingStringPtr RequestGetResponseHeader(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ScriptingStringArgument text(name);
    EngineString value;
    // Null tells the script that the header is absent; a header present with an empty value gives
    // an empty string.
    if (!Self<VorunWebRequestProto>(self)->GetResponseHeader(text.ToUTF8().c_str(), value))
        return nullptr;
    return ScriptingStringNew(value.c_str());
}

ScriptingArrayPtr RequestGetResponseHeaderKeys(ScriptingObjectPtr self)
{
    // The keys are held by value, so the array's length and the loop below work on one fixed list.
    // No headers give an empty array, not null.
    const dynamic_array<EngineString> keys = Self<VorunWebRequestProto>(self)->GetResponseHeaderKeys();
    ScriptingArrayPtr names =
        ScriptingArrayNew(ScriptingClassFromName(ScriptingGetCorlib(), "System", "String"), sizeof(void*), keys.size());
    // Each key is passed with its size, so its length is not worked out by searching for a
    // terminating zero.
    for (size_t i = 0; i < keys.size(); ++i)
        SetScriptingArrayObjectElement(
            names, i, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNewLength(keys[i].c_str(), keys[i].size())));
    return names;
}

Codes RequestSetUploadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    return static_cast<Codes>(Self<VorunWebRequestProto>(self)->SetUploadHandler(HandlerOf<UploadHandler>(handler)));
}

Codes RequestSetDownloadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    return static_cast<Codes>(
        Self<VorunWebRequestProto>(self)->SetDownloadHandler(HandlerOf<DownloadHandler>(handler)));
}

// Turns a redirect's Location into the next URL by calling the managed resolver with the current
// URL first and the location second. An exception or a null result becomes the empty URL, so no
// managed exception travels on into the request's code.
EngineString ResolveWithScripts(const EngineString& url, const EngineString& location)
{
    ScriptingInvocation invocation(GetVorunWebRequestScriptingClasses()->WebRequestUtils_RedirectTo);
    // The invocation's own logging is off because the exception is logged below with the redirect
    // prefix; otherwise the failure could appear twice.
    invocation.logException = false;
    invocation.arguments.AddString(url.c_str());
    invocation.arguments.AddString(location.c_str());
    ScriptingObjectPtr exception = nullptr;
    ScriptingStringPtr resolved = invocation.InvokeString(&exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, 0, "VorunWebRequest redirect failed: ", true);
        return EngineString();
    }
    return resolved != nullptr ? ScriptingStringToCore(resolved) : EngineString();
}

// The prefix is joined by literal concatenation, so name must be a string literal:
// "VorunWebRequest::Create" becomes "VorunEngine.Networking.VorunWebRequest::Create". The cast
// drops the function's type, so the compiler cannot compare a signature with its managed
// declaration.
#define VORUN_WEB_REQUEST_CALL(name, function)                                                                         \
    {                                                                                                                  \
        "VorunEngine.Networking." name, reinterpret_cast<const void*>(&function)                                       \
    }
// Names here are looked up as text and the parameters are untyped, so renaming a managed method or
// changing its parameters needs the matching change in its row and function.
const InternalCallDefinition kVorunWebRequestCalls[] = {
    VORUN_WEB_REQUEST_CALL("CertificateHandler::Release", CertificateHandlerRelease),
    VORUN_WEB_REQUEST_CALL("DownloadHandler::Release", DownloadHandlerRelease),
    VORUN_WEB_REQUEST_CALL("DownloadHandler::GetContentType", DownloadHandlerGetContentType),
    VORUN_WEB_REQUEST_CALL("DownloadHandler::InternalGetByteArray", DownloadHandlerInternalGetByteArray),
    VORUN_WEB_REQUEST_CALL("DownloadHandlerBuffer::Create", DownloadHandlerBufferCreate),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::GetWebErrorString", GetWebErrorStringCall),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::Create", RequestCreate),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::Release", RequestRelease),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::BeginWebRequest", RequestBeginWebRequest),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::Abort", RequestAbort),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::SetMethod", RequestSetMethod),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::SetCustomMethod", RequestSetCustomMethod),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::GetError", RequestGetError),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::GetUrl", RequestGetUrl),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::SetUrl", RequestSetUrl),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::get_responseCode", RequestGetResponseCode),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::IsExecuting", RequestIsExecuting),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::get_isModifiable", RequestIsModifiable),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::get_isDone", RequestIsDone),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::get_isNetworkError", RequestIsNetworkError),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::get_isHttpError", RequestIsHttpError),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::GetDownloadProgress", RequestGetDownloadProgress),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::get_downloadedBytes", RequestGetDownloadedBytes),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::SetChunked", RequestSetChunked),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::InternalSetRequestHeader", RequestInternalSetRequestHeader),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::GetResponseHeader", RequestGetResponseHeader),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::GetResponseHeaderKeys", RequestGetResponseHeaderKeys),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::SetUploadHandler", RequestSetUploadHandler),
    VORUN_WEB_REQUEST_CALL("VorunWebRequest::SetDownloadHandler", RequestSetDownloadHandler),
    VORUN_WEB_REQUEST_CALL("UploadHandler::Release", UploadHandlerRelease),
    VORUN_WEB_REQUEST_CALL("UploadHandlerRaw::Create", UploadHandlerRawCreate),
    VORUN_WEB_REQUEST_CALL("UploadHandlerRaw::InternalSetContentType", UploadHandlerRawInternalSetContentType),
};
#undef VORUN_WEB_REQUEST_CALL
// Defined after the array on purpose: objects of static storage in one source file are initialised
// in order, so the rows are filled in before the table receives them.
const InternalCallTable g_VorunWebRequestCalls(0, kVorunWebRequestCalls, std::size(kVorunWebRequestCalls));
} // namespace

// The resolver is set on the class, not on one request, so installing or removing it affects
// redirects of all requests.
void InstallScriptRedirectResolver() { VorunWebRequestProto::SetRedirectResolver(&ResolveWithScripts); }
void RemoveScriptRedirectResolver() { VorunWebRequestProto::SetRedirectResolver(nullptr); }
