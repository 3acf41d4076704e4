#include "Managed/PluginScripts/ServiceObjects.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleResources.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>

namespace Managed
{
namespace
{
using VorunEngine::GameObject;
using VorunEngine::Texture2D;

TorvicString* ServiceText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// A new game object of the name with the service on it.
template <class Service> Service* CreateService(TorvicString* name)
{
    auto* object = reinterpret_cast<GameObject*>(torvic_object_new(TorvicClassOf<GameObject>()));
    object->Construct(name);
    return object->AddComponent<Service>();
}

template <class Service> typename Service::Routine* NewServiceRoutine(Service* owner)
{
    auto* routine =
        reinterpret_cast<typename Service::Routine*>(torvic_object_new(TorvicClassOf<typename Service::Routine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    routine->owner = owner;
    return routine;
}

template <class Handler> Handler* Invoked(Handler* handlers)
{
    if (handlers == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    return handlers;
}

template <class Routine> void Yield(Routine& routine, System::Object* value, int32_t next)
{
    routine.current = value;
    routine.state = next;
}

void DestroyOwnObject(VorunEngine::MonoBehaviour* service) { VorunEngine::Object::Destroy(service->get_gameObject()); }
} // namespace

template <class Service> void ServiceRoutine<Service>::Reset()
{
    TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr);
}

// ImageDownloader

void ImageDownloader::TextureCallback::Invoke(Texture2D* texture) { System::TorvicInvokeDelegate(this, texture); }

void ImageDownloader::InitializeStatics() { imageCache = Cache::New(); }

void ImageDownloader::Construct()
{
    VorunEngine::MonoBehaviour::Construct();
    if (s_NoCallback == nullptr)
        s_NoCallback = NewStaticDelegate<TextureCallback, &ImageDownloader::IgnoreTexture>();
    callback = s_NoCallback;
}

void ImageDownloader::Awake() { VorunEngine::Object::DontDestroyOnLoad(get_gameObject()); }

ImageDownloader* ImageDownloader::Create() { return CreateService<ImageDownloader>(ServiceText("ImageDownloader")); }

void ImageDownloader::Fetch(TorvicString* imageUrl, TextureCallback* done)
{
    ImageDownloader* downloader = Create();
    downloader->add_callback(done);
    downloader->Download(imageUrl);
}

void ImageDownloader::Download(TorvicString* imageUrl)
{
    torvic_class_init(TorvicClassOf<ImageDownloader>());
    url = imageUrl;
    Texture2D* cached = nullptr;
    if (imageCache->TryGetValue(imageUrl, cached))
    {
        Invoked(callback)->Invoke(cached);
        DestroyOwnObject(this);
        return;
    }
    StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(NewServiceRoutine(this)));
}

void ImageDownloader::AddToCache(TorvicString* imageUrl, Texture2D* texture)
{
    torvic_class_init(TorvicClassOf<ImageDownloader>());
    if (!imageCache->ContainsKey(imageUrl))
        imageCache->Add(imageUrl, texture);
}

void ImageDownloader::add_callback(TextureCallback* value) { VorunEngine::CombineIntoDelegateField(callback, value); }
void ImageDownloader::remove_callback(TextureCallback* value) { VorunEngine::RemoveFromDelegateField(callback, value); }

bool ImageDownloader::StepJob(Routine& routine)
{
    const int32_t step = routine.state;
    routine.state = -1;
    if (step == 0)
    {
        auto* request = reinterpret_cast<VorunEngine::WWW*>(torvic_object_new(TorvicClassOf<VorunEngine::WWW>()));
        request->Construct(url);
        Yield(routine, request, 1);
        return true;
    }
    if (step != 1)
        return false;
    auto* request = reinterpret_cast<VorunEngine::WWW*>(routine.current);
    if (request->get_error() != nullptr)
        Invoked(callback)->Invoke(nullptr);
    else
    {
        // Each read decodes anew: the first caller's texture is not the cached one.
        AddToCache(url, request->get_texture());
        Invoked(callback)->Invoke(request->get_texture());
    }
    DestroyOwnObject(this);
    return false;
}

// PrefabLoader

void PrefabLoader::ObjectCallback::Invoke(GameObject* loaded) { System::TorvicInvokeDelegate(this, loaded); }

void PrefabLoader::Construct()
{
    VorunEngine::MonoBehaviour::Construct();
    if (s_NoCallback == nullptr)
        s_NoCallback = NewStaticDelegate<ObjectCallback, &PrefabLoader::IgnoreObject>();
    callback = s_NoCallback;
}

void PrefabLoader::Awake() { VorunEngine::Object::DontDestroyOnLoad(get_gameObject()); }

PrefabLoader* PrefabLoader::Create() { return CreateService<PrefabLoader>(ServiceText("PrefabLoader")); }

void PrefabLoader::LoadAsync(TorvicString* resourcePath, ObjectCallback* done)
{
    PrefabLoader* loader = Create();
    loader->add_callback(done);
    loader->Load(resourcePath);
}

void PrefabLoader::Load(TorvicString* resourcePath)
{
    path = resourcePath;
    StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(NewServiceRoutine(this)));
}

void PrefabLoader::add_callback(ObjectCallback* value) { VorunEngine::CombineIntoDelegateField(callback, value); }
void PrefabLoader::remove_callback(ObjectCallback* value) { VorunEngine::RemoveFromDelegateField(callback, value); }

bool PrefabLoader::StepJob(Routine& routine)
{
    const int32_t step = routine.state;
    routine.state = -1;
    if (step == 0)
    {
        Yield(routine, VorunEngine::Resources::LoadAsync(path), 1);
        return true;
    }
    if (step != 1)
        return false;
    VorunEngine::Object* asset = reinterpret_cast<VorunEngine::ResourceRequest*>(routine.current)->get_asset();
    if (VorunEngine::Object::op_Equality(asset, nullptr))
    {
        const std::string warning = "PrefabLoader: no resource at " + TorvicStringToUtf8(path);
        VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(ServiceText(warning.c_str())));
        Invoked(callback)->Invoke(nullptr);
    }
    else
    {
        VorunEngine::Object* clone = VorunEngine::Object::Instantiate(asset);
        const bool isObject =
            clone != nullptr && torvic_class_is_assignable_from(TorvicClassOf<GameObject>(), clone->klass);
        Invoked(callback)->Invoke(isObject ? reinterpret_cast<GameObject*>(clone) : nullptr);
    }
    DestroyOwnObject(this);
    return false;
}

// ScreenshotTaker

void ScreenshotTaker::TextureCallback::Invoke(Texture2D* texture) { System::TorvicInvokeDelegate(this, texture); }

void ScreenshotTaker::Construct()
{
    VorunEngine::MonoBehaviour::Construct();
    if (s_NoCallback == nullptr)
        s_NoCallback = NewStaticDelegate<TextureCallback, &ScreenshotTaker::IgnoreTexture>();
    callback = s_NoCallback;
}

void ScreenshotTaker::Awake() { VorunEngine::Object::DontDestroyOnLoad(get_gameObject()); }

ScreenshotTaker* ScreenshotTaker::Create() { return CreateService<ScreenshotTaker>(ServiceText("ScreenshotTaker")); }

void ScreenshotTaker::Capture(TextureCallback* done)
{
    ScreenshotTaker* taker = Create();
    taker->add_callback(done);
    taker->StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(NewServiceRoutine(taker)));
}

void ScreenshotTaker::add_callback(TextureCallback* value) { VorunEngine::CombineIntoDelegateField(callback, value); }
void ScreenshotTaker::remove_callback(TextureCallback* value) { VorunEngine::RemoveFromDelegateField(callback, value); }

bool ScreenshotTaker::StepJob(Routine& routine)
{
    const int32_t step = routine.state;
    routine.state = -1;
    if (step == 0)
    {
        auto* wait = reinterpret_cast<VorunEngine::WaitForEndOfFrame*>(
            torvic_object_new(TorvicClassOf<VorunEngine::WaitForEndOfFrame>()));
        wait->Construct();
        Yield(routine, wait, 1);
        return true;
    }
    if (step != 1)
        return false;
    const int32_t width = VorunEngine::Screen::get_width();
    const int32_t height = VorunEngine::Screen::get_height();
    auto* texture = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
    // Format 3: RGB24.
    texture->Construct(width, height, static_cast<VorunEngine::TextureFormat>(3), false);
    texture->ReadPixels(VorunEngine::Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    texture->Apply();
    if (callback != nullptr)
        callback->Invoke(texture);
    DestroyOwnObject(this);
    return false;
}

// DelayedCall

void DelayedCall::Awake() { VorunEngine::Object::DontDestroyOnLoad(get_gameObject()); }

DelayedCall* DelayedCall::Create(TorvicString* name)
{
    std::u16string text = u"DelayedCall ";
    if (name != nullptr)
        text.append(name->chars, static_cast<size_t>(name->length));
    return CreateService<DelayedCall>(torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size())));
}

void DelayedCall::CallAfter(System::Action* done, TorvicString* name, float delay)
{
    Create(name)->Schedule(done, delay);
}

void DelayedCall::Schedule(System::Action* done, float delay)
{
    callback = done;
    InvokeAfter(ServiceText("Fire"), delay);
}

void DelayedCall::Fire()
{
    if (callback != nullptr)
        System::TorvicInvokeDelegate(callback);
    DestroyOwnObject(this);
}

namespace
{
constexpr uint32_t kServiceAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
constexpr uint32_t kServiceNested = kTorvicTypeNestedPrivate | kTorvicTypeSealed;
constexpr uint32_t kServiceCallback = kTorvicTypeNestedPublic | kTorvicTypeSealed;

template <class Service, class Builder> void DescribeServiceRoutine(Builder& c)
{
    using Routine = typename Service::Routine;
    c.template NestedIn<Service>();
    c.template Implements<System::Collections::IEnumerator>();
    c.template Implements<System::IDisposable>();
    c.Field("owner", &Routine::owner, kTorvicFieldPrivate);
    c.Field("current", &Routine::current, kTorvicFieldPrivate);
    c.Field("state", &Routine::state, kTorvicFieldPrivate);
    c.template Virtual<&Routine::MoveNext>("MoveNext");
    c.template Virtual<&Routine::get_Current>("get_Current");
    c.template Virtual<&Routine::Reset>("Reset");
    c.template Virtual<&Routine::Dispose>("Dispose");
}

template <class Service, class Builder> void DescribeServiceCallbacks(Builder& c)
{
    c.Field("callback", &Service::callback, kTorvicFieldPrivate);
    c.StaticField("s_NoCallback", &Service::s_NoCallback, kTorvicFieldPrivate);
    c.template Constructor<&Service::Construct>();
    c.template Method<&Service::Awake>("Awake", kTorvicMethodPrivate);
    c.template Method<&Service::Create>("Create");
    c.template Method<&Service::add_callback>("add_callback", kServiceAccessor);
    c.template Method<&Service::remove_callback>("remove_callback", kServiceAccessor);
}
} // namespace

TORVIC_CLASS(kPluginScriptsAssembly, ImageDownloader, VorunEngine::MonoBehaviour, "", "ImageDownloader",
             kTorvicTypePublic)
{
    Field("url", &ImageDownloader::url, kTorvicFieldPrivate);
    DescribeServiceCallbacks<ImageDownloader>(*this);
    StaticField("imageCache", &ImageDownloader::imageCache, kTorvicFieldPrivate);
    StaticConstructor<&ImageDownloader::InitializeStatics>();
    Method<&ImageDownloader::IgnoreTexture>("IgnoreTexture", kTorvicMethodPrivate | kTorvicMethodStatic);
    Method<&ImageDownloader::Fetch>("Fetch");
    Method<&ImageDownloader::Download>("Download");
    Method<&ImageDownloader::AddToCache>("AddToCache");
}
TORVIC_CLASS(kPluginScriptsAssembly, ImageDownloader::TextureCallback, System::MulticastDelegate, "", "TextureCallback",
             kServiceCallback)
{
    NestedIn<ImageDownloader>();
    Method<&ImageDownloader::TextureCallback::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}
TORVIC_CLASS(kPluginScriptsAssembly, ImageDownloader::Routine, System::Object, "", "DownloadRoutine", kServiceNested)
{
    DescribeServiceRoutine<ImageDownloader>(*this);
}

TORVIC_CLASS(kPluginScriptsAssembly, PrefabLoader, VorunEngine::MonoBehaviour, "", "PrefabLoader", kTorvicTypePublic)
{
    Field("path", &PrefabLoader::path, kTorvicFieldPrivate);
    DescribeServiceCallbacks<PrefabLoader>(*this);
    Method<&PrefabLoader::IgnoreObject>("IgnoreObject", kTorvicMethodPrivate | kTorvicMethodStatic);
    Method<&PrefabLoader::LoadAsync>("LoadAsync");
    Method<&PrefabLoader::Load>("Load");
}
TORVIC_CLASS(kPluginScriptsAssembly, PrefabLoader::ObjectCallback, System::MulticastDelegate, "", "ObjectCallback",
             kServiceCallback)
{
    NestedIn<PrefabLoader>();
    Method<&PrefabLoader::ObjectCallback::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}
TORVIC_CLASS(kPluginScriptsAssembly, PrefabLoader::Routine, System::Object, "", "LoadRoutine", kServiceNested)
{
    DescribeServiceRoutine<PrefabLoader>(*this);
}

TORVIC_CLASS(kPluginScriptsAssembly, ScreenshotTaker, VorunEngine::MonoBehaviour, "", "ScreenshotTaker",
             kTorvicTypePublic)
{
    DescribeServiceCallbacks<ScreenshotTaker>(*this);
    Method<&ScreenshotTaker::IgnoreTexture>("IgnoreTexture", kTorvicMethodPrivate | kTorvicMethodStatic);
    Method<&ScreenshotTaker::Capture>("Capture");
}
TORVIC_CLASS(kPluginScriptsAssembly, ScreenshotTaker::TextureCallback, System::MulticastDelegate, "", "TextureCallback",
             kServiceCallback)
{
    NestedIn<ScreenshotTaker>();
    Method<&ScreenshotTaker::TextureCallback::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}
TORVIC_CLASS(kPluginScriptsAssembly, ScreenshotTaker::Routine, System::Object, "", "CaptureRoutine", kServiceNested)
{
    DescribeServiceRoutine<ScreenshotTaker>(*this);
}

TORVIC_CLASS(kPluginScriptsAssembly, DelayedCall, VorunEngine::MonoBehaviour, "", "DelayedCall", kTorvicTypePublic)
{
    Field("callback", &DelayedCall::callback, kTorvicFieldPrivate);
    Method<&DelayedCall::Awake>("Awake", kTorvicMethodPrivate);
    Method<&DelayedCall::Create>("Create");
    Method<&DelayedCall::CallAfter>("CallAfter");
    Method<&DelayedCall::Schedule>("Schedule");
    Method<&DelayedCall::Fire>("Fire");
}
} // namespace Managed
