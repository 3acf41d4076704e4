// The one-shot service objects on the fake engine: the image download through WWW and the scripted
// transport with its cache, and the delayed call; the textures and the delayed invoke are the
// fake's.
#include "Managed/PluginScripts/ServiceObjects.h"

#include "Managed/PluginScripts/PluginScriptsDelegates.h"
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace PluginScriptsWebTests
{
namespace
{
using VorunEngine::Texture2D;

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
};

TORVIC_CLASS("PluginScriptsServiceTests.dll", ServiceProbe, System::Object, "ServiceTests", "ServiceProbe",
             kTorvicTypePublic)
{
    Method<&ServiceProbe::OnTexture>("OnTexture", kTorvicMethodPublic | kTorvicMethodStatic);
    Method<&ServiceProbe::OnCall>("OnCall", kTorvicMethodPublic | kTorvicMethodStatic);
}

std::vector<std::string> g_Names;
std::vector<std::pair<std::string, float>> g_Invokes;
std::vector<std::string> g_Decoded;

void NamedGameObject(VorunEngine::GameObject* self, TorvicString* name)
{
    g_Names.push_back(TorvicStringToUtf8(name));
    TweenTests::Calls::CreateGameObject(self, name);
}
bool CreateTexture(Texture2D* self, int32_t, int32_t, int32_t, bool, bool, void*)
{
    self->m_CachedPtr = &g_Engine->native;
    return true;
}
bool LoadImage(Texture2D*, TorvicArrayOf<uint8_t>* bytes, bool)
{
    const auto* array = reinterpret_cast<TorvicArray*>(bytes);
    g_Decoded.emplace_back(reinterpret_cast<const char*>(array->elements), array->length);
    return true;
}
void InvokeDelayed(VorunEngine::MonoBehaviour*, TorvicString* name, float time, float repeat)
{
    g_Invokes.emplace_back(TorvicStringToUtf8(name), repeat == 0.0f ? time : -1.0f);
}

class ServiceObjectsTest : public PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        PluginScriptsWebTest::SetUp();
        torvic_add_internal_call("VorunEngine.GameObject::Internal_CreateGameObject(VorunEngine.GameObject,"
                                 "System.String)",
                                 reinterpret_cast<const void*>(&NamedGameObject));
        torvic_add_internal_call("VorunEngine.Texture2D::Internal_CreateImpl(VorunEngine.Texture2D,System.Int32,"
                                 "System.Int32,VorunEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)",
                                 reinterpret_cast<const void*>(&CreateTexture));
        torvic_add_internal_call(
            "VorunEngine.ImageConversion::LoadImage(VorunEngine.Texture2D,System.Byte[],System.Boolean)",
            reinterpret_cast<const void*>(&LoadImage));
        torvic_add_internal_call("VorunEngine.MonoBehaviour::InvokeDelayed(VorunEngine.MonoBehaviour,System.String,"
                                 "System.Single,System.Single)",
                                 reinterpret_cast<const void*>(&InvokeDelayed));
        g_Names.clear();
        g_Invokes.clear();
        g_Decoded.clear();
        ServiceProbe::Textures().clear();
        ServiceProbe::Calls() = 0;
    }
    // The service just made: the last component added to the last object.
    template <class Service> Service* Latest()
    {
        return reinterpret_cast<Service*>(g_Engine->objects.back()->components.back());
    }
    static ImageDownloader::TextureCallback* Probe()
    {
        return NewStaticDelegate<ImageDownloader::TextureCallback, &ServiceProbe::OnTexture>();
    }
    // The fake's AddComponent runs no constructor: Fetch's steps with the constructor in between.
    ImageDownloader* Fetch(const char* url)
    {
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
    EXPECT_EQ(g_Names.back(), "ImageDownloader");
    ASSERT_EQ(g_Platform->keptAcrossScenes.size(), 1u);
    EXPECT_EQ(g_Platform->keptAcrossScenes[0], reinterpret_cast<VorunEngine::Object*>(failed->get_gameObject()));
    Run(1.0f);
    EXPECT_EQ(Sent(), 1u);
    ASSERT_EQ(ServiceProbe::Textures().size(), 1u);
    EXPECT_EQ(ServiceProbe::Textures()[0], nullptr);
    EXPECT_TRUE(TweenTests::IsDestroyed(failed->get_gameObject()));

    Answer(200, "PNGBYTES");
    Fetch("http://127.0.0.1:9/a.png");
    Run(1.0f);
    EXPECT_EQ(Sent(), 2u);
    ASSERT_EQ(ServiceProbe::Textures().size(), 2u);
    Texture2D* first = ServiceProbe::Textures()[1];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_Decoded, (std::vector<std::string>{"PNGBYTES", "PNGBYTES"}));

    ImageDownloader* cached = Fetch("http://127.0.0.1:9/a.png");
    ASSERT_EQ(ServiceProbe::Textures().size(), 3u);
    Texture2D* again = ServiceProbe::Textures()[2];
    EXPECT_NE(again, first);
    EXPECT_TRUE(TweenTests::IsDestroyed(cached->get_gameObject()));
    Fetch("http://127.0.0.1:9/a.png");
    ASSERT_EQ(ServiceProbe::Textures().size(), 4u);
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
    action->method = TorvicMethodOf<&ServiceProbe::OnCall>();
    struct Case
    {
        System::Action* callback;
        const char* name;
        float delay;
        int calls;
    };
    for (const Case& c : {Case{action, "save", 2.5f, 1}, Case{nullptr, "", 0.0f, 0}})
    {
        ServiceProbe::Calls() = 0;
        g_Invokes.clear();
        DelayedCall::CallAfter(c.callback, Text(c.name), c.delay);
        auto* call = Latest<DelayedCall>();
        EXPECT_EQ(g_Names.back(), std::string("DelayedCall ") + c.name);
        ASSERT_EQ(g_Invokes.size(), 1u);
        EXPECT_EQ(g_Invokes[0].first, "Fire");
        EXPECT_EQ(g_Invokes[0].second, c.delay);
        ASSERT_NE(TweenTests::MethodNamed(call->klass, "Fire"), nullptr);
        EXPECT_EQ(ServiceProbe::Calls(), 0);
        EXPECT_FALSE(TweenTests::IsDestroyed(call->get_gameObject()));
        TweenTests::SendMessage(call, "Fire");
        EXPECT_EQ(ServiceProbe::Calls(), c.calls) << c.name;
        EXPECT_TRUE(TweenTests::IsDestroyed(call->get_gameObject())) << c.name;
    }
}
} // namespace
} // namespace PluginScriptsWebTests
