#pragma once
// One-shot service objects for scripts. Each static entry makes a fresh game object with the
// behaviour on it (kept across scene loads from its Awake), which does one asynchronous job, hands
// the result to its callback and destroys its game object: an image download with a process-wide
// cache (through WWW), an asynchronous resource load that is cloned, a screen capture after the
// frame, and a call after a delay. Main thread; only the callback subscriptions are atomic.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed
{
// The compiled form of a service's job coroutine: the component, the yielded value, the resume
// point (-1 finished or disposed); Reset raises System.NotSupportedException.
template <class Service> struct ServiceRoutine : System::Object
{
    Service* owner;
    System::Object* current;
    int32_t state;

    bool MoveNext() { return owner->StepJob(*this); }
    System::Object* get_Current() { return current; }
    void Reset();
    void Dispose() { state = -1; }
};

struct ImageDownloader : VorunEngine::MonoBehaviour
{
    struct TextureCallback : System::MulticastDelegate
    {
        void Invoke(VorunEngine::Texture2D* texture);
    };
    using Routine = ServiceRoutine<ImageDownloader>;
    using Cache = System::Collections::Generic::Dictionary<TorvicString*, VorunEngine::Texture2D*>;

    TorvicString* url;
    TextureCallback* callback;
    // Successful downloads by exact URL, for the process; the first texture of a URL stays.
    static inline Cache* imageCache = nullptr;
    static inline TextureCallback* s_NoCallback = nullptr;
    static void IgnoreTexture(VorunEngine::Texture2D*) {}

    static void InitializeStatics();
    void Construct();
    void Awake();
    static ImageDownloader* Create();
    // A cached URL is answered before Download returns; any other is requested. The callback gets
    // null for an error answer, which is not cached.
    static void Fetch(TorvicString* imageUrl, TextureCallback* done);
    void Download(TorvicString* imageUrl);
    static void AddToCache(TorvicString* imageUrl, VorunEngine::Texture2D* texture);
    void add_callback(TextureCallback* value);
    void remove_callback(TextureCallback* value);
    bool StepJob(Routine& routine);
};

struct PrefabLoader : VorunEngine::MonoBehaviour
{
    struct ObjectCallback : System::MulticastDelegate
    {
        void Invoke(VorunEngine::GameObject* loaded);
    };
    using Routine = ServiceRoutine<PrefabLoader>;

    TorvicString* path;
    ObjectCallback* callback;
    static inline ObjectCallback* s_NoCallback = nullptr;
    static void IgnoreObject(VorunEngine::GameObject*) {}

    void Construct();
    void Awake();
    static PrefabLoader* Create();
    // The clone of the loaded resource when it is a game object, else null (a missing resource is
    // logged as a warning).
    static void LoadAsync(TorvicString* resourcePath, ObjectCallback* done);
    void Load(TorvicString* resourcePath);
    void add_callback(ObjectCallback* value);
    void remove_callback(ObjectCallback* value);
    bool StepJob(Routine& routine);
};

struct ScreenshotTaker : VorunEngine::MonoBehaviour
{
    struct TextureCallback : System::MulticastDelegate
    {
        void Invoke(VorunEngine::Texture2D* texture);
    };
    using Routine = ServiceRoutine<ScreenshotTaker>;

    TextureCallback* callback;
    static inline TextureCallback* s_NoCallback = nullptr;
    static void IgnoreTexture(VorunEngine::Texture2D*) {}

    void Construct();
    void Awake();
    static ScreenshotTaker* Create();
    // After the frame: a new texture of the screen's size, three bytes a pixel, no mipmaps, owned
    // by the callback's owner.
    static void Capture(TextureCallback* done);
    void add_callback(TextureCallback* value);
    void remove_callback(TextureCallback* value);
    bool StepJob(Routine& routine);
};

struct DelayedCall : VorunEngine::MonoBehaviour
{
    System::Action* callback;

    void Awake();
    // A game object named "DelayedCall " followed by the name.
    static DelayedCall* Create(TorvicString* name);
    static void CallAfter(System::Action* done, TorvicString* name, float delay);
    // The engine calls Fire after the delay (null callback allowed).
    void Schedule(System::Action* done, float delay);
    void Fire();
};
} // namespace Managed
