// The core module's compiled renderers and command buffers over the real internal calls, called
// as scripts call them.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/CameraBindingTestFixture.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace CoreModuleRendererBindingsTests
{

namespace
{
namespace Api = Managed::VorunEngine;
namespace Rendering = Managed::VorunEngine::Rendering;

// "Class: message(parameter)" of the managed exception the call raised, or "".
std::string Raised(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        // The cast is made before the class is known, so up to the class check below only fields
        // that every managed exception has may be read.
        auto* managed = reinterpret_cast<Managed::System::ArgumentException*>(exception.GetObject());
        std::string text = std::string(managed->klass->name) + ": ";
        if (managed->_message != nullptr)
            text += ScriptingStringToCore(managed->_message).c_str();
        // The parameter name exists only in ArgumentException and classes derived from it, so the
        // class is tested before the field is read. With no message and the parameter "buffer" the
        // text becomes "ArgumentNullException: (buffer)".
        if (torvic_class_is_assignable_from(TorvicClassOf<Managed::System::ArgumentException>(), managed->klass) &&
            managed->m_paramName != nullptr)
            text += std::string("(") + ScriptingStringToCore(managed->m_paramName).c_str() + ")";
        return text;
    }
    return "";
}

class CoreModuleRendererBindingsTest : public CameraBindingTest
{
  protected:
    MeshRenderer& MakeRenderer()
    {
        GameObject& gameObject = MakeChild("Crate", nullptr);
        MeshRenderer& renderer = Make<MeshRenderer>();
        renderer.Reset();
        // An EXPECT is used because ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(AddComponent(gameObject, renderer));
        return renderer;
    }
    // Allocates and then runs the constructor without arguments. Nothing is adopted here: the
    // tests release the native halves through Dispose.
    template <class T> T* New()
    {
        auto* managed = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
        managed->Construct();
        return managed;
    }
};

TEST_F(CoreModuleRendererBindingsTest, AMeshRendererWrapsAsItsOwnClassAndInstancesItsMaterialOnce)
{
    MeshRenderer& native = MakeRenderer();
    Api::Object* wrapper = reinterpret_cast<Api::Object*>(Wrapper(native));
    // The exact class is compared, since a wrapper made as the base Renderer would still pass the
    // cast that follows.
    EXPECT_EQ(wrapper->klass, TorvicClassOf<Api::MeshRenderer>());
    auto* renderer = Api::CastTo<Api::Renderer>(wrapper);

    Material& stone = Make<Material>();
    stone.SetName("Stone");
    renderer->set_material(reinterpret_cast<Api::Material*>(Wrapper(stone)));
    EXPECT_EQ(renderer->get_sharedMaterial(), reinterpret_cast<Api::Material*>(Wrapper(stone)));
    // The first read of material copies "Stone" and puts the copy in the renderer's slot. The copy
    // is a native object the test did not make itself, so it is adopted for cleanup.
    Api::Material* own = renderer->get_material();
    ASSERT_NE(own, nullptr);
    Adopt(*static_cast<Material*>(own->m_CachedPtr));
    EXPECT_EQ(ScriptingStringToCore(own->get_name()), "Stone (Instance)");
    // A second read must return the same object; otherwise each read would make a further copy.
    EXPECT_EQ(renderer->get_material(), own) << "one instance";
    EXPECT_EQ(renderer->get_sharedMaterial(), own) << "the instance took slot 0";
    ASSERT_EQ(TorvicArrayLength(renderer->get_materials()), 1);
    EXPECT_EQ(TorvicArrayAt(renderer->get_materials(), 0), own);

    // The order is kept in 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
    renderer->set_sortingOrder(70000);
    EXPECT_EQ(renderer->get_sortingOrder(), 4464);
    renderer->set_shadowCastingMode(Rendering::ShadowCastingMode::ShadowsOnly);
    EXPECT_EQ(native.GetCastShadows(), 3);
    renderer->set_enabled(false);
    EXPECT_FALSE(native.GetEnabled());
}

TEST_F(CoreModuleRendererBindingsTest, APropertyBlockAppliesUntilItIsDisposed)
{
    MeshRenderer& native = MakeRenderer();
    auto* renderer = reinterpret_cast<Api::Renderer*>(Wrapper(native));
    Api::MaterialPropertyBlock* block = New<Api::MaterialPropertyBlock>();
    block->SetColor(FastPropertyName("_Tint").index, Api::Color{0.0f, 1.0f, 0.0f, 1.0f});
    renderer->SetPropertyBlock(block);
    ASSERT_NE(native.GetPropertyBlock(), nullptr);
    // The renderer holds its own copy of the block, so disposing of the script's block cannot
    // leave it with a dangling pointer.
    EXPECT_NE(native.GetPropertyBlock(), block->m_Ptr) << "copied";
    block->Dispose();
    // A disposed block counts as no block: passing it removes the copy the renderer had and raises
    // nothing.
    renderer->SetPropertyBlock(block);
    EXPECT_EQ(native.GetPropertyBlock(), nullptr);
}

TEST_F(CoreModuleRendererBindingsTest, ACommandBufferRecordsUntilDisposedAndReleasesItsReferenceOnce)
{
    Rendering::CommandBuffer* managed = New<Rendering::CommandBuffer>();
    // The native pointer is fetched now because Dispose sets m_Ptr to null, and the reference
    // count is still needed after that.
    auto* buffer = static_cast<RenderingCommandBuffer*>(managed->m_Ptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetRefCount(), 1);

    Rendering::RenderTargetIdentifier target{};
    target.Construct(Rendering::BuiltinRenderTextureType(2));
    // A null source is allowed and is recorded as the id for no texture, so one entry is still
    // added to the list.
    managed->Blit(nullptr, target, nullptr);
    ASSERT_EQ(buffer->GetTextureIDs().size(), 1u);
    EXPECT_EQ(buffer->GetTextureIDs()[0], kInstanceIDNone) << "no source texture";

    // A camera holds its own reference, so the buffer outlives the managed release.
    Camera& camera = MakeCamera();
    auto* managedCamera = reinterpret_cast<Api::Camera*>(Wrapper(camera));
    managedCamera->AddCommandBuffer(Rendering::CameraEvent(0), managed);
    EXPECT_EQ(buffer->GetRefCount(), 2);
    // Two disposals and the finaliser may give back only one reference, taking the count from 2 to
    // 1. A second release would take the camera's reference and destroy the buffer while the
    // camera still uses it.
    managed->Dispose();
    managed->Dispose();
    managed->Finalize();
    EXPECT_EQ(managed->m_Ptr, nullptr);
    // Reading the buffer after the disposal is valid only because the camera's reference keeps it
    // alive.
    EXPECT_EQ(buffer->GetRefCount(), 1) << "released once";

    EXPECT_EQ(Raised([&] { managed->Blit(nullptr, target, nullptr); }), "NullReferenceException: GetRef");
    // The managed object passed here is not null, but its native pointer is, and that is reported
    // as a null argument.
    EXPECT_EQ(Raised([&] { managedCamera->AddCommandBuffer(Rendering::CameraEvent(0), managed); }),
              "ArgumentNullException: (buffer)");
}
} // namespace

} // namespace CoreModuleRendererBindingsTests
