// One 1280x720 camera frame through the AR session object and the bridge (the record, the Y and
// CbCr textures through the OpenGL ES cache, both blocks, OnNativeFrame to one subscriber) with
// 10 plane anchors updated to a subscribed handler, against glTexImage2D of the same two planes on
// the same Mesa context.
#include "Classes/Services/MainDisplayContextGLES.h"
#include "Modules/AR/VorunARBridgeState.h"
#include "Modules/AR/VorunARExports.h"
#include "Modules/AR/VorunARSession.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/ShellClock.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace Managed::ARFrameBenchmarks
{
using namespace Managed::VorunEngine::AR;

struct Listener : System::Object
{
    static inline int64_t s_Frames = 0;
    static inline int64_t s_Planes = 0;
    static void OnFrame(VorunARCamera) { ++s_Frames; }
    static void OnPlane(PlaneAnchorInfo) { ++s_Planes; }
};

TORVIC_CLASS("ARFrameBenchmarks.dll", Listener, System::Object, "ARFrameBenchmarks", "Listener", kTorvicTypePublic)
{
    Method<&Listener::OnFrame>("OnFrame");
    Method<&Listener::OnPlane>("OnPlane");
}
} // namespace Managed::ARFrameBenchmarks

namespace
{
using namespace Managed::VorunEngine::AR;
using Managed::ARFrameBenchmarks::Listener;

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

template <class Handler, auto F> Handler* Bind()
{
    auto* handler = reinterpret_cast<Handler*>(torvic_object_new(TorvicClassOf<Handler>()));
    handler->method = TorvicMethodOf<F>();
    handler->method_ptr = handler->method->directCall;
    return handler;
}

// The runtime, a current OpenGL ES 3 context, the bridge on a scripted run loop with its cache, and
// one frame with ten planes. Made once, kept for the process.
struct World
{
    ScriptedShellClock clock;
    RunLoop loop{clock};
    std::unique_ptr<EAGLContext> context;
    VorunARSession* session = nullptr;
    ARFrameRef frame;
    std::vector<ARAnchorRef> planes;

    World()
    {
        torvic_init("TORVIC Root Domain", "unused_application_configuration");
        torvic_thread_attach(torvic_domain_get());
        RegisterAllInternalCalls();
        context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        EAGLContext::SetCurrentContext(context.get());
        VorunSetMainDisplayContextGLES(context.get());
        VorunARBridgeHost& host = GetVorunARBridgeHost();
        host.runLoop = &loop;
        host.viewportSize = [] { return CGSize{320, 480}; };
        host.interfaceOrientation = [] { return 1; };
        ArSessionInterface* managed = ArSessionInterface::get_Instance();
        session = static_cast<VorunARSession*>(managed->m_NativeARSession);
        session->setupMetal();
        ArSessionInterface::add_ARFrameUpdatedEvent(Bind<ARFrameUpdate, &Listener::OnFrame>());
        ArSessionInterface::add_PlaneAnchorUpdatedEvent(Bind<ARPlaneAnchorUpdated, &Listener::OnPlane>());

        auto made = std::make_shared<ARFrame>();
        made->camera.intrinsics.columns[0] = {1000, 0, 0};
        made->camera.intrinsics.columns[1] = {0, 1000, 0};
        made->camera.intrinsics.columns[2] = {640, 360, 1};
        made->camera.imageResolution = CGSize{kWidth, kHeight};
        made->camera.trackingState = ARTrackingStateNormal;
        CVPixelBufferAttributes attributes;
        attributes.pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
        CVPixelBufferCreate(kWidth, kHeight, attributes.pixelFormat, attributes, &made->capturedImage);
        frame = made;
        for (int i = 0; i < 10; ++i)
        {
            auto plane = std::make_shared<ARPlaneAnchor>(matrix_identity_float4x4, ARPlaneAnchorAlignmentHorizontal,
                                                         simd_float3{}, simd_float3{1, 0, 1});
            plane->SetIdentifier("5E1F0000-0000-4000-8000-00000000000" + std::to_string(i));
            planes.push_back(plane);
        }
    }
};

World& GetWorld()
{
    static World* world = new World();
    return *world;
}

void BM_ARFrame(benchmark::State& state)
{
    World& world = GetWorld();
    const int64_t before = Listener::s_Frames;
    for (auto _ : state)
    {
        world.session->sessionDidUpdateFrame(world.session->session(), world.frame);
        world.session->sessionDidUpdateAnchors(world.session->session(), world.planes);
        // Both blocks: the frame callback and the textures' hand-over.
        world.loop.RunUntilDate(world.clock.Now() + 0.001);
    }
    glFinish();
    state.counters["frames"] = static_cast<double>(Listener::s_Frames - before);
}
BENCHMARK(BM_ARFrame)->Unit(benchmark::kMicrosecond);

void BM_RawPlaneUpload(benchmark::State& state)
{
    World& world = GetWorld();
    const CVPixelBufferRef& buffer = world.frame->capturedImage;
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state)
    {
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kWidth, kHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                     CVPixelBufferGetBaseAddressOfPlane(buffer, 0));
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, kWidth / 2, kHeight / 2, 0, GL_RG, GL_UNSIGNED_BYTE,
                     CVPixelBufferGetBaseAddressOfPlane(buffer, 1));
    }
    glFinish();
    glDeleteTextures(2, textures);
}
BENCHMARK(BM_RawPlaneUpload)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
