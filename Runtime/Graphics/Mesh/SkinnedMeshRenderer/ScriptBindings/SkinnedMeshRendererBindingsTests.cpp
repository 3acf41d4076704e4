// The core module's compiled skinned mesh renderer over the real internal calls, called as
// scripts call them.
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace Api = Managed::VorunEngine;

// Google Test runs SetUp once before the first test and TearDown after the last, so the tests
// share one engine runtime and one scripting runtime.
class SkinnedMeshRendererBindingsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The skinned renderer's class start-up uses the mesh class in its message callbacks, so
        // both classes belong to the same start-up.
        StartRendererTestRuntime(
            [](TypeRegistry& registry)
            {
                RegisterMeshClass(registry);
                RegisterSkinnedMeshRendererClass(registry);
            });
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
    }
    void TearDown() override { StopRendererTestRuntime(); }
};
// Google Test takes ownership of the environment and deletes it, so it must not be freed here. The
// initializer exists to register it before the tests run.
testing::Environment* const g_Environment =
    testing::AddGlobalTestEnvironment(new SkinnedMeshRendererBindingsEnvironment);

// A managed object of the class bound to the native object, as the scripting bridge binds them.
template <class T> T* Bind(Object& native)
{
    auto* wrapper = reinterpret_cast<ScriptingObjectPtr>(torvic_object_new(TorvicClassOf<T>()));
    return reinterpret_cast<T*>(ConnectScriptingWrapperToObject(wrapper, &native));
}

// The class of the managed exception the call raised, or "".
template <class F> std::string Raised(F&& call)
{
    // Any other exception type passes through and fails the test, so an empty result means that
    // the call returned normally.
    try
    {
        call();
    }
    catch (const TorvicManagedException& exception)
    {
        return exception.GetObject()->klass->name;
    }
    return "";
}

TEST(SkinnedMeshRendererBindings, TheMeshAndItsBlendShapeWeightsReachTheRenderer)
{
    RendererTestObjects objects;
    Mesh& mesh = objects.MakeObject<Mesh>();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(positions, 3);
    BlendShapeData& shapes = mesh.GetWritableBlendShapeData();
    // Channel c has one frame, shape c, with full weight 100. Two channels make index 1 the last
    // valid one and index 2 the first to be refused.
    for (int32_t c = 0; c < 2; ++c)
    {
        MeshBlendShapeChannel channel;
        channel.frameIndex = c;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.shapes.push_back(MeshBlendShape{});
        shapes.fullWeights.push_back(100.0f);
    }
    GameObject& gameObject = objects.MakeGameObject("Skinned");
    auto& native = objects.Add<SkinnedMeshRenderer>(gameObject);
    auto* renderer = Bind<Api::SkinnedMeshRenderer>(native);
    EXPECT_EQ(renderer->get_sharedMesh(), nullptr) << "no mesh yet";

    auto* managedMesh = Bind<Api::Mesh>(mesh);
    // The renderer counts the channels when the mesh is set, so the shapes have to be in the mesh
    // before this call. With a count of 0 the write to index 1 below would be refused.
    native.SetMesh(mesh.GetInstanceID());
    EXPECT_EQ(renderer->get_sharedMesh(), managedMesh);
    renderer->SetBlendShapeWeight(1, 30.0f);
    EXPECT_EQ(native.GetBlendShapeWeight(1), 30.0f);
    LogCapture log;
    renderer->SetBlendShapeWeight(2, 5.0f);
    EXPECT_TRUE(log.Contains("Array index (2) is out of bounds (size=2)"));

    // A wrapper whose renderer is gone.
    auto* unbound =
        reinterpret_cast<Api::SkinnedMeshRenderer*>(torvic_object_new(TorvicClassOf<Api::SkinnedMeshRenderer>()));
    // This object never went through Bind, so it has no native renderer and the call raises before
    // the index is looked at.
    EXPECT_EQ(Raised([&] { unbound->SetBlendShapeWeight(0, 1.0f); }), "NullReferenceException");
}
} // namespace
