// The remote camera-image sender over the recording AR bridge and player connection: the buffer
// pairs alternate between the native capture and the sends, the texture holds are given back
// every frame, and nothing stays pinned or captured after OnDestroy.
#include "Samples/Demo/Scripts/ARRemoteImageSender.h"
#include "Samples/Demo/Scripts/ARRemoteLinkStandIn.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ARRemoteImageSenderTests
{

namespace
{
using namespace Managed;
using namespace Managed::VorunEngine::AR;

// The arguments of one capture call, kept so that a test can compare the addresses with the
// sender's own buffers.
struct Capture
{
    int32_t enable;
    void* luma;
    void* chroma;
};
// This is global because the native call below is a plain function with no object to record into.
// SetUp empties it for each test.
std::vector<Capture> g_Captures;
void SetPixelCapture(int32_t enable, void* luma, void* chroma) { g_Captures.push_back({enable, luma, chroma}); }

ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }

// The address of the array's first element, which is also what a pinned handle gives the capture.
void* First(TorvicArrayOf<uint8_t>* buffer) { return reinterpret_cast<TorvicArray*>(buffer)->elements; }

class RemoteImageSenderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        SceneStandIn::Install();
        ARSessionTestBridge::AddInternalCalls(
            {{"VorunARSetPixelCapture", reinterpret_cast<const void*>(&SetPixelCapture)}});
        // Senders of earlier tests may still be subscribed to this static event, so it is cleared
        // before the new one starts.
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
        RemoteLinkStandIn::Install();
        g_Captures.clear();
        sender = reinterpret_cast<RemoteImageSender*>(torvic_object_new(TorvicClassOf<RemoteImageSender>()));
        // The events skip handlers of destroyed objects. A non-null pointer makes the sender count
        // as alive, so that its first-frame handler is called.
        sender->m_CachedPtr = &sender->m_CachedPtr;
        sender->connection = RemoteLinkStandIn::NewStartedLink();
        sender->Start();
    }
    // The record enters through the bridge's native frame callback, so the sender gets it by way
    // of the session interface's event.
    static void Frame(int32_t width, int32_t height)
    {
        VorunARFrameRecord record{};
        record.videoWidth = width;
        record.videoHeight = height;
        Bridge().Frame()(record);
    }
    // One text per message with the plane and its byte count, such as "luma 12". An id other than
    // the luma one is read as chroma.
    static std::vector<std::string> SentKinds()
    {
        std::vector<std::string> kinds;
        for (auto& sent : RemoteLinkStandIn::Get().sent)
            kinds.push_back(
                std::string(sent.id.Equals(RemoteMessageIds::get_LumaImageToEditor()) ? "luma " : "chroma ") +
                std::to_string(sent.bytes.size()));
        return kinds;
    }
    // Two non-null addresses are enough here, as the sender compares the handles with null and
    // never reads through them.
    void WithTextures() { Bridge().textures = VorunARTextureHandles{&sender, &sender->connection}; }

    RemoteImageSender* sender = nullptr;
};

TEST_F(RemoteImageSenderTest, NothingIsSentOrCapturedBeforeTheFirstFrameSizesTheBuffers)
{
    // The textures are there but no frame has come, so the ready flag alone has to stop this pass.
    WithTextures();
    sender->OnPreRender();
    EXPECT_TRUE(g_Captures.empty());
    EXPECT_TRUE(RemoteLinkStandIn::Get().sent.empty());
    EXPECT_EQ(Bridge().textureHolds, 0) << "the holds are given back";

    // No textures yet: the first frame sized the buffers, but nothing goes.
    Bridge().textures = VorunARTextureHandles{};
    Frame(4, 3);
    sender->OnPreRender();
    EXPECT_TRUE(g_Captures.empty());
    EXPECT_EQ(TorvicArrayLength(sender->LumaBuffer(0)), 12);
    EXPECT_EQ(TorvicArrayLength(sender->LumaBuffer(1)), 12);
    EXPECT_EQ(TorvicArrayLength(sender->ChromaBuffer(0)), 6);
    // Index 7 is not 1 and so selects pair 0.
    EXPECT_EQ(TorvicArrayLength(sender->ChromaBuffer(7)), 6);
    EXPECT_EQ(sender->ChromaBuffer(7), sender->ChromaBuffer(0));
}

TEST_F(RemoteImageSenderTest, ThePairsAlternateBetweenTheCaptureAndTheSends)
{
    Frame(4, 3);
    // An 8 x 8 frame would need 64 bytes, but the sender unsubscribed during the first one.
    Frame(8, 8);
    EXPECT_EQ(TorvicArrayLength(sender->LumaBuffer(0)), 12) << "only the first frame sizes them";
    WithTextures();
    for (int frame = 0; frame < 100; ++frame)
    {
        sender->OnPreRender();
        // The index moves from 0 before it is used, so pass 0 fills pair 1 and pass 1 fills pair
        // 0.
        const int32_t filled = frame % 2 == 0 ? 1 : 0;
        ASSERT_EQ(g_Captures.size(), static_cast<size_t>(frame + 1));
        EXPECT_EQ(g_Captures.back().enable, 1);
        EXPECT_EQ(g_Captures.back().luma, First(sender->LumaBuffer(filled)));
        EXPECT_EQ(g_Captures.back().chroma, First(sender->ChromaBuffer(filled)));
        // The handle's target shows that the pin moves along with the pair being filled.
        EXPECT_EQ(sender->lumaHandle.get_Target(), reinterpret_cast<System::Object*>(sender->LumaBuffer(filled)));
    }
    EXPECT_EQ(Bridge().textureHolds, 0) << "constant over 100 frames";
    const std::vector<std::string> kinds = SentKinds();
    // Each of the 100 passes sends two messages, luma before chroma.
    ASSERT_EQ(kinds.size(), 200u);
    EXPECT_EQ(kinds[0], "luma 12");
    EXPECT_EQ(kinds[1], "chroma 6");

    // Without a peer nothing is sent, and the capture goes on.
    RemoteLinkStandIn::Get().connected = false;
    RemoteLinkStandIn::Get().sent.clear();
    // This is pass 101: the capture call comes before the sends and does not depend on the
    // connection.
    sender->OnPreRender();
    EXPECT_TRUE(RemoteLinkStandIn::Get().sent.empty());
    EXPECT_EQ(g_Captures.size(), 101u);

    // After the destroy, the last capture call has to be the one that disables it with null
    // buffers, and both handles have to be free.
    sender->OnDestroy();
    EXPECT_EQ(g_Captures.back().enable, 0);
    EXPECT_EQ(g_Captures.back().luma, nullptr);
    EXPECT_EQ(g_Captures.back().chroma, nullptr);
    EXPECT_FALSE(sender->lumaHandle.get_IsAllocated());
    EXPECT_FALSE(sender->chromaHandle.get_IsAllocated());
}
} // namespace

} // namespace ARRemoteImageSenderTests
