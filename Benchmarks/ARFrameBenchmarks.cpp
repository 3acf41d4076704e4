// One 1280x720 camera frame of a written AR scene booted through the shell on the OpenGL ES device
// over Mesa: the frame and 10 plane anchors through the AR session object and the bridge (the
// record, the Y and CbCr textures through the OpenGL ES cache), then one display-link frame in
// which the camera driver and the plane generator update and the video background re-points its
// textures, sets its display transform and draws its command buffer's blit with the data writer's
// "AR/Camera Background" shader. Against glTexImage2D of the same two planes and one full-screen
// draw of the same shader's program on the same context.
#include "Benchmarks/BundleShell.h"
#include "Benchmarks/CubeGridScene.h"
#include "Modules/AR/VorunARSession.h"
#include "Modules/AR/VorunARVideoTextures.h"
#include "Platform/ARKit/ARSessionFile.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Tools/DataWriter/PaintedImage.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/ScriptObjectsJson.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Managed::VorunEngine::AR;

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
// The screen: 160 x 240 points at scale 2.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 480;
constexpr int kPlanes = 10;

BundleShell* g_Shell = nullptr;

std::string Script(int id, const char* name)
{
    return ScriptAssetJson(id, name, "VorunEngine.AR", "Assembly-CSharp.dll");
}

std::string Behaviour(int id, int owner, int script, const std::string& fields)
{
    return ScriptBehaviourJson(id, owner, script, fields);
}

// The AR camera with its session driver and video background (material over the writer's
// background shader), and a plane generator whose prefab's visual holds a mesh filter.
std::string ARSceneJson()
{
    const std::string shared = R"({"file": "sharedassets0.assets", "ref": )";
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "ScriptMapper", "fields": {"m_Shaders": {"m_ObjectToName": [
      {"first": {"file": "sharedassets0.assets", "ref": 10}, "second": "AR/Camera Background"}]}}},
    {"class": "MonoManager", "fields": {"m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll",
      "Assembly-CSharp.dll"], "m_AssemblyTypes": [0, 2, 0]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/ARFrame.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "AR Camera", "m_IsActive": true, "m_Tag": 5,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}, {"component": {"ref": 4}},
                        {"component": {"ref": 5}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0, "g": 0, "b": 0, "a": 1},
        "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false, "near clip plane": 0.05, "far clip plane": 30}},
      )json" +
           Behaviour(4, 1, 3, R"(, "trackedCamera": {"ref": 3})") + ",\n      " +
           Behaviour(5, 1, 4, R"(, "m_BackgroundMaterial": )" + shared + "11}") + R"json(,
      {"class": "GameObject", "id": 7, "fields": {"m_Name": "Planes", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 8}}, {"component": {"ref": 9}}]}},
      {"class": "Transform", "id": 8, "fields": {"m_GameObject": {"ref": 7}}},
      )json" +
           Behaviour(9, 7, 6, R"(, "planePrefab": {"ref": 20})") + R"json(,
      {"class": "GameObject", "id": 20, "fields": {"m_Name": "Plane Prefab", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 21}}]}},
      {"class": "Transform", "id": 21, "fields": {"m_GameObject": {"ref": 20}, "m_Children": [{"ref": 23}]}},
      {"class": "GameObject", "id": 22, "fields": {"m_Name": "Plane Visual", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 23}}, {"component": {"ref": 25}}]}},
      {"class": "Transform", "id": 23, "fields": {"m_GameObject": {"ref": 22}, "m_Father": {"ref": 21}}},
      {"class": "MeshFilter", "id": 25, "fields": {"m_GameObject": {"ref": 22}}},
      {"class": "PreloadData", "id": 30, "fields": {"m_Name": "Preloaded assets", "m_Assets": [)json" +
           shared + "10}, " + shared + R"json(11}]}}
    ],
    "assets": [
      )json" +
           Script(3, "SessionCameraDriver") + ",\n      " + Script(4, "CameraVideoBackground") + ",\n      " +
           Script(6, "PlaneGenerator") + ",\n      " + R"({"class": "Shader", "id": 10, "shader": )" +
           SampleARCameraBackgroundShaderJson() + R"(},
      {"class": "Material", "id": 11, "fields": {"m_Name": "AR Background", "m_Shader": {"ref": 10}}}
    ]
  }]
})";
}

// The session the shell's AR session plays: one frame, which lets world tracking run.
bool InstallSession(const std::filesystem::path& folder)
{
    const std::vector<uint8_t> png =
        PaintPng(kWidth, kHeight, [](double u, double) { return u < 0.5 ? 0x804020FFu : 0x2040C0FFu; });
    std::ofstream(folder / "camera.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream(folder / "session.json")
        << R"({"frames": [{"time": 0, "intrinsics": [1000, 1000, 640, 360], "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1], "image": "camera.png"}]})";
    std::string error;
    std::shared_ptr<const ARSessionFile> session = LoadARSessionFile((folder / "session.json").string(), &error);
    if (!session)
    {
        std::fprintf(stderr, "the written session is refused: %s\n", error.c_str());
        return false;
    }
    SetInstalledARSessionFile(session);
    return true;
}

// The frame and the planes the benchmark hands to the session object each time.
struct Frame
{
    ARFrameRef frame;
    std::vector<ARAnchorRef> planes;

    Frame()
    {
        auto made = std::make_shared<ARFrame>();
        made->camera.intrinsics.columns[0] = {1000, 0, 0};
        made->camera.intrinsics.columns[1] = {0, 1000, 0};
        made->camera.intrinsics.columns[2] = {640, 360, 1};
        made->camera.imageResolution = CGSize{kWidth, kHeight};
        made->camera.trackingState = ARTrackingStateNormal;
        made->camera.transform = matrix_identity_float4x4;
        CVPixelBufferAttributes attributes;
        attributes.pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
        CVPixelBufferCreate(kWidth, kHeight, attributes.pixelFormat, attributes, &made->capturedImage);
        frame = made;
        for (int i = 0; i < kPlanes; ++i)
        {
            auto plane = std::make_shared<ARPlaneAnchor>(matrix_identity_float4x4, ARPlaneAnchorAlignmentHorizontal,
                                                         simd_float3{}, simd_float3{1, 0, 1});
            plane->SetIdentifier("5E1F0000-0000-4000-8000-00000000000" + std::to_string(i));
            planes.push_back(plane);
        }
    }
};

Frame& GetFrame()
{
    static Frame* frame = new Frame();
    return *frame;
}

VorunARSession& Session()
{
    return *static_cast<VorunARSession*>(ArSessionInterface::get_Instance()->m_NativeARSession);
}

// Live blocks over every allocator the memory manager routes labels to.
int64_t LiveHeapBlocks()
{
    int64_t blocks = 0;
    MemoryManager& memory = GetMemoryManager();
    for (int i = 0; i < memory.GetAllocatorCount(); ++i)
        blocks += memory.GetAllocator(i)->GetAllocationCount();
    return blocks;
}

void BM_ARFrame(benchmark::State& state)
{
    Frame& frame = GetFrame();
    VorunARSession& session = Session();
    // The planes are added once; every frame after updates them.
    static const bool s_Added = (session.sessionDidAddAnchors(session.session(), frame.planes), true);
    (void)s_Added;
    // Warm: the background's command buffer and textures, the plane objects.
    for (int i = 0; i < 3; ++i)
    {
        session.sessionDidUpdateFrame(session.session(), frame.frame);
        g_Shell->Loop().RunOneTurn();
    }
    const int64_t before = LiveHeapBlocks();
    for (auto _ : state)
    {
        session.sessionDidUpdateFrame(session.session(), frame.frame);
        session.sessionDidUpdateAnchors(session.session(), frame.planes);
        // The bridge's blocks and one display-link frame, drawn.
        g_Shell->Loop().RunOneTurn();
        glFinish();
    }
    state.counters["heapBlocksGrown"] = static_cast<double>(LiveHeapBlocks() - before);
    state.counters["textureHolds"] = static_cast<double>(GetVorunARVideoTextures().HoldCount());
}
BENCHMARK(BM_ARFrame)->Unit(benchmark::kMicrosecond);

// The background shader's program with a full-screen quad (position, then screen coordinate),
// drawn into a colour buffer of the screen's size.
struct RawBackground
{
    GLuint program = 0;
    GLuint vao = 0;
    GLuint buffer = 0;
    GLuint textures[2] = {};
    GLuint framebuffer = 0;
    GLuint colour = 0;

    bool Build()
    {
        rapidjson::Document shader;
        shader.Parse(SampleARCameraBackgroundShaderJson().c_str());
        std::vector<std::string> texts;
        std::string error;
        if (shader.HasParseError() || !CollectShaderGlslTexts(shader, texts, error) || texts.empty())
            return false;
        program = BuildRawGlslProgram(texts[0], {{0, "in_POSITION0"}, {4, "in_TEXCOORD0"}});
        if (program == 0)
            return false;
        const float quad[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, -1, 1, 0, 0, 1, 1, 1, 0, 1, 1};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        glGenTextures(2, textures);
        for (GLuint texture : textures)
        {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kScreenWidth, kScreenHeight);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void Frame(const CVPixelBufferRef& buffer)
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kWidth, kHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                     CVPixelBufferGetBaseAddressOfPlane(buffer, 0));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, kWidth / 2, kHeight / 2, 0, GL_RG, GL_UNSIGNED_BYTE,
                     CVPixelBufferGetBaseAddressOfPlane(buffer, 1));
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "vorun_ObjectToWorld"), 1, GL_FALSE, identity);
        glUniformMatrix4fv(glGetUniformLocation(program, "vorun_MatrixVP"), 1, GL_FALSE, identity);
        glUniformMatrix4fv(glGetUniformLocation(program, "_DisplayTransform"), 1, GL_FALSE, identity);
        glUniform1i(glGetUniformLocation(program, "_textureY"), 0);
        glUniform1i(glGetUniformLocation(program, "_textureCbCr"), 1);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kScreenWidth, kScreenHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
    }
};

void BM_RawPlaneUpload(benchmark::State& state)
{
    static RawBackground* raw = nullptr;
    if (raw == nullptr)
    {
        raw = new RawBackground();
        if (!raw->Build())
        {
            state.SkipWithError("the background program did not link or its colour buffer is incomplete");
            return;
        }
    }
    const CVPixelBufferRef& buffer = GetFrame().frame->capturedImage;
    raw->Frame(buffer);
    glFinish();
    for (auto _ : state)
    {
        raw->Frame(buffer);
        glFinish();
    }
    GetGfxDevice().InvalidateState();
}
BENCHMARK(BM_RawPlaneUpload)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string bundle = WriteBenchmarkBundle(ARSceneJson());
    if (bundle.empty())
    {
        std::fprintf(stderr, "the data writer did not write the AR scene\n");
        return 1;
    }
    int status = 1;
    if (InstallSession(std::filesystem::path(bundle).parent_path()))
    {
        BundleShell shell;
        if (shell.Boot(bundle, argv[0], kScreenWidth / 2.0f, kScreenHeight / 2.0f, 2.0f))
        {
            g_Shell = &shell;
            benchmark::RunSpecifiedBenchmarks();
            g_Shell = nullptr;
            shell.Terminate();
            status = 0;
        }
    }
    RemoveBenchmarkBundle(bundle);
    benchmark::Shutdown();
    return status;
}
