// The one-shot service objects on the fake engine: the image download through WWW and the scripted
// transport with its cache, and the delayed call; the textures and the delayed invoke are the
// fake's.
#include "Managed/PluginScripts/ServiceObjects.h"

#include "Managed/PluginScripts/PluginScriptsDelegates.h"
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace PluginScriptsWebTests
{
namespace
{
using VorunEngine::Texture2D;

// What one native texture creation was asked for. The screenshot test checks size, format and
// mipmap flag from this record, as no real texture exists.
struct MadeTexture
{
    int32_t width, height, format;
    bool mipmaps;
};
// The fake engine calls below append to these lists. They are globals because an internal call is
// a plain function pointer with no place for a fixture.
std::vector<MadeTexture> g_Textures;
std::vector<VorunEngine::Rect> g_ReadRects;
int g_Applied = 0;
std::vector<VorunEngine::Object*> g_Clones;
std::vector<VorunEngine::GameObject*> g_Loaded;

// The receiver of the services' callbacks. Its methods are static, so a delegate needs no target
// object, and they only record what arrived for the test to inspect.
struct ServiceProbe : System::Object
{
    static std::vector<Texture2D*>& Textures()
    {
        static std::vector<Texture2D*> textures;
        return textures;
    }
    static int& Calls()
    {
        static int calls = 0;
        return calls;
    }
    static void OnTexture(Texture2D* texture) { Textures().push_back(texture); }
    static void OnCall() { ++Calls(); }
    static void OnLoaded(VorunEngine::GameObject* loaded) { g_Loaded.push_back(loaded); }
};

// Registration makes the three handlers managed methods, which is what a delegate or the Action
// built below refers to. A new handler needs a line here as well.
TORVIC_CLASS("PluginScriptsServiceTests.dll", ServiceProbe, System::Object, "ServiceTests", "ServiceProbe",
             kTorvicTypePublic)
{
    Method<&ServiceProbe::OnTexture>("OnTexture", kTorvicMethodPublic | kTorvicMethodStatic);
    Method<&ServiceProbe::OnCall>("OnCall", kTorvicMethodPublic | kTorvicMethodStatic);
    Method<&ServiceProbe::OnLoaded>("OnLoaded", kTorvicMethodPublic | kTorvicMethodStatic);
}

std::vector<std::pair<std::string, float>> g_Invokes;
std::vector<std::string> g_Decoded;

// The name the latest game object was made with: the fake engine's own record, as the binding
// of the call stays the first one the program made.
std::string LatestObjectName() { return g_Engine->objects.empty() ? "" : g_Engine->objects.back()->name; }
// Answers the native creation call: it records the arguments and gives the texture the fake's
// shared native object. Every texture made here therefore has the same native pointer, and tests
// tell textures apart by their managed address.
bool CreateTexture(Texture2D* self, int32_t width, int32_t height, int32_t format, bool mipmaps, bool, void*)
{
    g_Textures.push_back({width, height, format, mipmaps});
    self->m_CachedPtr = &g_Engine->native;
    return true;
}
// Decodes nothing: it keeps the bytes as text and reports success. The string is built from the
// array's length, so a zero byte would not cut it short.
bool LoadImage(Texture2D*, TorvicArrayOf<uint8_t>* bytes, bool)
{
    const auto* array = reinterpret_cast<TorvicArray*>(bytes);
    g_Decoded.emplace_back(reinterpret_cast<const char*>(array->elements), array->length);
    return true;
}
// Only a single, non-repeating invoke keeps its delay. A repeating one is stored as -1, which
// matches neither delay the test uses: (2.5, repeat 0) gives 2.5, while (2.5, repeat 1) would give
// -1.
void InvokeDelayed(VorunEngine::MonoBehaviour*, TorvicString* name, float time, float repeat)
{
    g_Invokes.emplace_back(TorvicStringToUtf8(name), repeat == 0.0f ? time : -1.0f);
}

// The rectangle is copied, because the pointer is the caller's and need not stay valid after the
// call.
void ReadPixels(Texture2D*, VorunEngine::Rect* source, int32_t, int32_t, bool) { g_ReadRects.push_back(*source); }
void ApplyTexture(Texture2D*, bool, bool) { ++g_Applied; }
bool Readable(Texture2D*) { return true; }
// Gives a bare request that carries no resource. What the load yields is set by the test through
// m_Platform.resource.
VorunEngine::ResourceRequest* StartLoad(TorvicString*, System::Type*)
{
    return TweenTests::Kept(reinterpret_cast<VorunEngine::ResourceRequest*>(
        torvic_object_new(TorvicClassOf<VorunEngine::ResourceRequest>())));
}
// The clone is made with the original's class, so a cloned texture is still a Texture2D. The
// prefab test depends on this to see which clones are passed on. Fields of the original are not
// copied.
VorunEngine::Object* Clone(VorunEngine::Object* original)
{
    auto* clone = TweenTests::Kept(reinterpret_cast<VorunEngine::Object*>(torvic_object_new(original->klass)));
    clone->m_CachedPtr = &g_Engine->native;
    g_Clones.push_back(clone);
    return clone;
}

// Adds textures, cloning, resource loading and delayed invokes to the web fixture, so that all
// four services can run without an engine.
class ServiceObjectsTest : public PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        PluginScriptsWebTest::SetUp();
        // Width and height differ, so a capture that swapped them would fail the screenshot test.
        m_Platform.screenWidth = 64;
        m_Platform.screenHeight = 48;
        // A call is bound by its full signature text, and the cast to const void* drops the C++
        // type. The compiler therefore cannot notice a function whose parameters differ from the
        // text; change both together.
        torvic_add_internal_call("VorunEngine.Texture2D::Internal_CreateImpl(VorunEngine.Texture2D,System.Int32,"
                                 "System.Int32,VorunEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)",
                                 reinterpret_cast<const void*>(&CreateTexture));
        torvic_add_internal_call(
            "VorunEngine.ImageConversion::LoadImage(VorunEngine.Texture2D,System.Byte[],System.Boolean)",
            reinterpret_cast<const void*>(&LoadImage));
        torvic_add_internal_call("VorunEngine.MonoBehaviour::InvokeDelayed(VorunEngine.MonoBehaviour,System.String,"
                                 "System.Single,System.Single)",
                                 reinterpret_cast<const void*>(&InvokeDelayed));
        const std::pair<const char*, const void*> calls[] = {
            {"VorunEngine.Texture2D::INTERNAL_CALL_ReadPixels(VorunEngine.Texture2D,VorunEngine.Rect&,System.Int32,"
             "System.Int32,System.Boolean)",
             reinterpret_cast<const void*>(&ReadPixels)},
            {"VorunEngine.Texture2D::ApplyImpl(System.Boolean,System.Boolean)",
             reinterpret_cast<const void*>(&ApplyTexture)},
            {"VorunEngine.Texture2D::IsReadable()", reinterpret_cast<const void*>(&Readable)},
            {"VorunEngine.Resources::LoadAsyncInternal(System.String,System.Type)",
             reinterpret_cast<const void*>(&StartLoad)},
            {"VorunEngine.Object::Internal_CloneSingle(VorunEngine.Object)", reinterpret_cast<const void*>(&Clone)},
        };
        for (const auto& [name, function] : calls)
            torvic_add_internal_call(name, function);
        // These records are process-wide and outlast a test, so each test starts by emptying them.
        g_Textures.clear();
        g_ReadRects.clear();
        g_Applied = 0;
        g_Clones.clear();
        g_Loaded.clear();
        g_Invokes.clear();
        g_Decoded.clear();
        ServiceProbe::Textures().clear();
        ServiceProbe::Calls() = 0;
    }
    // The service just made: the last component added to the last object.
    template <class Service> Service* Latest()
    {
        // The cast is unchecked and the list must not be empty. Call it right after the service is
        // made, with the same type, before anything else creates a game object or adds a
        // component.
        return reinterpret_cast<Service*>(g_Engine->objects.back()->components.back());
    }
    static ImageDownloader::TextureCallback* Probe()
    {
        return NewStaticDelegate<ImageDownloader::TextureCallback, &ServiceProbe::OnTexture>();
    }
    // The fake's AddComponent runs no constructor: Fetch's steps with the constructor in between.
    ImageDownloader* Fetch(const char* url)
    {
        // The callback is added before Download because a cached URL is answered inside that call.
        // Subscribed afterwards, it would miss the answer.
        ImageDownloader* downloader = ImageDownloader::Create();
        downloader->Construct();
        downloader->add_callback(Probe());
        downloader->Download(Text(url));
        return downloader;
    }
};

// An error answer gives null and no cache entry; a success caches a texture of its own and hands
// the caller another; later calls get the cached one within Download, with no request.
TEST_F(ServiceObjectsTest, ImageDownloadsFillTheCacheOnlyOnSuccess)
{
    Answer(404, "missing");
    ImageDownloader* failed = Fetch("http://127.0.0.1:9/a.png");
    EXPECT_EQ(LatestObjectName(), "ImageDownloader");
    ASSERT_EQ(g_Platform->keptAcrossScenes.size(), 1u);
    // It is the game object that is kept across scenes, not the component on it.
    EXPECT_EQ(g_Platform->keptAcrossScenes[0], reinterpret_cast<VorunEngine::Object*>(failed->get_gameObject()));
    Run(1.0f);
    EXPECT_EQ(Sent(), 1u);
    ASSERT_EQ(ServiceProbe::Textures().size(), 1u);
    EXPECT_EQ(ServiceProbe::Textures()[0], nullptr);
    EXPECT_TRUE(TweenTests::IsDestroyed(failed->get_gameObject()));

    Answer(200, "PNGBYTES");
    Fetch("http://127.0.0.1:9/a.png");
    Run(1.0f);
    // The second request for the same URL proves that the 404 left nothing in the cache; a cached
    // null would have kept the count at 1.
    EXPECT_EQ(Sent(), 2u);
    ASSERT_EQ(ServiceProbe::Textures().size(), 2u);
    Texture2D* first = ServiceProbe::Textures()[1];
    ASSERT_NE(first, nullptr);
    // One download is decoded twice: once for the texture that goes into the cache and once for
    // the one handed to the caller.
    EXPECT_EQ(g_Decoded, (std::vector<std::string>{"PNGBYTES", "PNGBYTES"}));

    ImageDownloader* cached = Fetch("http://127.0.0.1:9/a.png");
    // No Run comes before this check: the count goes from 2 to 3 during Fetch itself, which shows
    // that a cached answer does not wait for a frame.
    ASSERT_EQ(ServiceProbe::Textures().size(), 3u);
    Texture2D* again = ServiceProbe::Textures()[2];
    EXPECT_NE(again, first);
    EXPECT_TRUE(TweenTests::IsDestroyed(cached->get_gameObject()));
    Fetch("http://127.0.0.1:9/a.png");
    ASSERT_EQ(ServiceProbe::Textures().size(), 4u);
    // Callers served from the cache share one texture object, unlike the first caller, who got its
    // own. A change made to it by one of them is seen by the others.
    EXPECT_EQ(ServiceProbe::Textures()[3], again);
    EXPECT_EQ(Sent(), 2u);
    // Another spelling of the URL is another key.
    Answer(500, "");
    Fetch("http://127.0.0.1:9/a.png?");
    Run(1.0f);
    EXPECT_EQ(Sent(), 3u);
    EXPECT_EQ(ServiceProbe::Textures().back(), nullptr);

    // A present key keeps its first texture.
    auto* other = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
    ImageDownloader::AddToCache(Text("http://127.0.0.1:9/a.png"), other);
    Fetch("http://127.0.0.1:9/a.png");
    EXPECT_EQ(ServiceProbe::Textures().back(), again);
}

TEST_F(ServiceObjectsTest, ADelayedCallFiresByNameAfterItsDelay)
{
    // System.Action over the probe's static method, as a compiled lambda would be.
    auto* action = reinterpret_cast<System::Action*>(torvic_object_new(TorvicClassOf<System::Action>()));
    // Only the method is set; a static method needs no target.
    action->method = TorvicMethodOf<&ServiceProbe::OnCall>();
    struct Case
    {
        System::Action* callback;
        const char* name;
        float delay;
        int calls;
    };
    // The second case takes the edges together: a null callback, an empty name and no delay. Its
    // object is named "DelayedCall " with the trailing space, and it must still be destroyed
    // though nothing is called.
    for (const Case& c : {Case{action, "save", 2.5f, 1}, Case{nullptr, "", 0.0f, 0}})
    {
        ServiceProbe::Calls() = 0;
        g_Invokes.clear();
        DelayedCall::CallAfter(c.callback, Text(c.name), c.delay);
        auto* call = Latest<DelayedCall>();
        EXPECT_EQ(LatestObjectName(), std::string("DelayedCall ") + c.name);
        ASSERT_EQ(g_Invokes.size(), 1u);
        // The delayed invoke finds its method by this text, so the string passed by Schedule and
        // the registered method name must stay equal. The check on the class below catches a
        // rename of only one.
        EXPECT_EQ(g_Invokes[0].first, "Fire");
        EXPECT_EQ(g_Invokes[0].second, c.delay);
        ASSERT_NE(TweenTests::MethodNamed(call->klass, "Fire"), nullptr);
        EXPECT_EQ(ServiceProbe::Calls(), 0);
        EXPECT_FALSE(TweenTests::IsDestroyed(call->get_gameObject()));
        // The fake only recorded the invoke, so the test plays the engine's part and sends the
        // message itself. Before this, no call has happened and the object is still alive.
        TweenTests::SendMessage(call, "Fire");
        EXPECT_EQ(ServiceProbe::Calls(), c.calls) << c.name;
        EXPECT_TRUE(TweenTests::IsDestroyed(call->get_gameObject())) << c.name;
    }
}
// The clone of a game object reaches the callback; any other resource is cloned all the same but
// gives null; a missing one is a warning naming the path, and null.
TEST_F(ServiceObjectsTest, APrefabLoadClonesAndPassesOnlyGameObjects)
{
    auto* prefab =
        reinterpret_cast<VorunEngine::GameObject*>(torvic_object_new(TorvicClassOf<VorunEngine::GameObject>()));
    prefab->m_CachedPtr = &g_Engine->native;
    auto* texture = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
    texture->m_CachedPtr = &g_Engine->native;
    struct Case
    {
        VorunEngine::Object* resource;
        size_t clones;
        bool passed;
        size_t warnings;
    };
    // Expected per case: clones made, whether the clone is passed on, warnings logged. The texture
    // is cloned once yet the callback gets null without a warning; the missing resource gives no
    // clone, null and one warning.
    for (const Case& c : {Case{prefab, 1, true, 0}, Case{texture, 1, false, 0}, Case{nullptr, 0, false, 1}})
    {
        g_Clones.clear();
        g_Loaded.clear();
        m_Engine.logged.clear();
        m_Platform.resource = c.resource;
        PrefabLoader* loader = PrefabLoader::Create();
        loader->Construct();
        loader->add_callback(NewStaticDelegate<PrefabLoader::ObjectCallback, &ServiceProbe::OnLoaded>());
        loader->Load(Text("Prefabs/Box"));
        // Even with the resource at hand, Load does not answer within the call; the result comes
        // when the coroutine is run.
        EXPECT_TRUE(g_Loaded.empty());
        Run(0.5f);
        EXPECT_EQ(g_Clones.size(), c.clones);
        ASSERT_EQ(g_Loaded.size(), 1u);
        // g_Clones[0] is read only when a clone is expected to be passed, since the list is empty
        // for the missing resource.
        EXPECT_EQ(g_Loaded[0], c.passed ? reinterpret_cast<VorunEngine::GameObject*>(g_Clones[0]) : nullptr);
        ASSERT_EQ(m_Engine.logged.size(), c.warnings);
        if (c.warnings != 0)
        {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // the prefix of the log entry.
            EXPECT_EQ(m_Engine.logged[0].rfind("2 ", 0), 0u) << m_Engine.logged[0];
            EXPECT_NE(m_Engine.logged[0].find("Prefabs/Box"), std::string::npos) << m_Engine.logged[0];
        }
        EXPECT_TRUE(TweenTests::IsDestroyed(loader->get_gameObject()));
    }
    EXPECT_EQ(LatestObjectName(), "PrefabLoader");
}

// The capture waits for the end of the frame, then reads the whole screen into a new RGB24
// texture of its size without mipmaps.
TEST_F(ServiceObjectsTest, AScreenshotIsTheScreensSizeAfterTheFrame)
{
    // The fake's AddComponent runs no constructor, so the callback field starts empty here.
    ScreenshotTaker::Capture(NewStaticDelegate<ScreenshotTaker::TextureCallback, &ServiceProbe::OnTexture>());
    // Taken before Run, while the taker is certainly the last component made.
    auto* taker = Latest<ScreenshotTaker>();
    // Neither the texture nor the answer may exist yet: Capture only starts the job.
    EXPECT_TRUE(g_Textures.empty());
    EXPECT_TRUE(ServiceProbe::Textures().empty());
    Run(0.5f);
    ASSERT_EQ(g_Textures.size(), 1u);
    EXPECT_EQ(g_Textures[0].width, 64);
    EXPECT_EQ(g_Textures[0].height, 48);
    EXPECT_EQ(g_Textures[0].format, 3);
    EXPECT_FALSE(g_Textures[0].mipmaps);
    ASSERT_EQ(g_ReadRects.size(), 1u);
    EXPECT_EQ(g_ReadRects[0].width, 64.0f);
    EXPECT_EQ(g_ReadRects[0].height, 48.0f);
    EXPECT_EQ(g_ReadRects[0].x + g_ReadRects[0].y, 0.0f);
    EXPECT_EQ(g_Applied, 1);
    ASSERT_EQ(ServiceProbe::Textures().size(), 1u);
    EXPECT_NE(ServiceProbe::Textures()[0], nullptr);
    EXPECT_TRUE(TweenTests::IsDestroyed(taker->get_gameObject()));
    EXPECT_EQ(LatestObjectName(), "ScreenshotTaker");

    // The routine is built by hand with no service behind it, as Reset raises without needing one.
    auto* routine =
        reinterpret_cast<ScreenshotTaker::Routine*>(torvic_object_new(TorvicClassOf<ScreenshotTaker::Routine>()));
    EXPECT_EQ(CorlibRaisedClassName([&] { routine->Reset(); }), "NotSupportedException");
}
} // namespace
} // namespace PluginScriptsWebTests
