/*
 * Drives the command buffer's internal calls the way managed code reaches them, through function
 * pointers looked up by signature. The first test follows one buffer through its life: a blit
 * raises while the wrapper holds no buffer, init makes one, a blit records into it, and release
 * empties the wrapper and gives up one reference. The second test reads the light probes with no
 * lightmap settings set up and expects null.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace CommandBufferBindingsTests
{

namespace
{
using CommandBufferBindingsTest = BindingTest;
using Obj = ScriptingObjectPtr;
using BlitFunction = void(Obj, Obj, const RenderCommandFullTarget&, Obj, int32_t, const Vector2f&, const Vector2f&);

TEST_F(CommandBufferBindingsTest, TheManagedObjectRecordsIntoItsBufferUntilItReleasesIt)
{
    // A wrapper whose first field is a native handle stands in for the managed buffer.
    Obj managed = ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation);
    // The lookup text carries the managed parameter list, while the registration table holds the
    // bare name. The table stores untyped pointers, so the function type given here has to match
    // the native function.
    auto init =
        Icall<void*(Obj)>("VorunEngine.Rendering.CommandBuffer::InitBuffer(VorunEngine.Rendering.CommandBuffer)");
    auto release = Icall<void(Obj)>("VorunEngine.Rendering.CommandBuffer::ReleaseBuffer()");
    auto blit = Icall<BlitFunction>(
        "VorunEngine.Rendering.CommandBuffer::INTERNAL_CALL_Blit_Texture(VorunEngine.Rendering.CommandBuffer,"
        "VorunEngine.Texture,VorunEngine.Rendering.RenderTargetIdentifier&,VorunEngine.Material,System.Int32,"
        "VorunEngine.Vector2&,VorunEngine.Vector2&)");
    const RenderCommandFullTarget target{2, -1, kInstanceIDNone};
    const Vector2f one(1.0f, 1.0f);
    const Vector2f zero(0.0f, 0.0f);
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { blit(managed, nullptr, target, nullptr, 0, one, zero); })),
              "System.NullReferenceException");

    auto* buffer = static_cast<RenderingCommandBuffer*>(init(managed));
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer->GetName().c_str(), "Unnamed command buffer");
    // InitBuffer only returns the pointer; until it is stored in the handle field, a blit on this
    // wrapper would still raise.
    ScriptingObjectSetCachedPtr(managed, buffer);
    GameObject& source = MakeChild("Source", nullptr);
    // The source and material are recorded by instance ID alone, so a game object can serve as the
    // source, and a null material becomes kInstanceIDNone instead of raising.
    EXPECT_EQ(RaisedBy([&] { blit(managed, Wrapper(source), target, nullptr, 3, one, zero); }), nullptr);
    ASSERT_EQ(buffer->GetTextureIDs().size(), 1u);
    EXPECT_EQ(buffer->GetTextureIDs()[0], source.GetInstanceID());
    EXPECT_EQ(buffer->GetMaterialIDs()[0], kInstanceIDNone);
    EXPECT_EQ(buffer->GetStream().GetSize(), 4u + sizeof(RenderCommandBlit));

    // The extra reference keeps the buffer readable after the release: the count goes from 1 to 2
    // here and back to 1 below.
    buffer->AddRef();
    release(managed);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(managed), nullptr);
    EXPECT_EQ(buffer->GetRefCount(), 1) << "the managed object's reference went";
    // The handle is already null, so this second release returns early and leaves the test's own
    // reference for the last line to give up.
    release(managed);
    buffer->Release();
}

TEST_F(CommandBufferBindingsTest, WithoutLightmapSettingsThereAreNoLightProbes)
{
    EXPECT_EQ(Icall<Obj()>("VorunEngine.LightmapSettings::get_lightProbes()")(), nullptr);
}
} // namespace

} // namespace CommandBufferBindingsTests
