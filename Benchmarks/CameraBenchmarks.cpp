// Projecting world points through a camera next to GLM's project with the same matrices and
// viewport, in one process. GLM is used here only, as a baseline.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdint>
#include <vector>

namespace
{
constexpr int kPointCount = 1 << 20;

// The generator starts from a fixed state, so every run projects the same points.
std::vector<Vector3f> MakePoints()
{
    std::vector<Vector3f> points(kPointCount);
    uint32_t state = 12345;
    auto next = [&state]
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and are divided by 2^24, giving a value from 0 up to
        // but below 1, which is then spread over -10 to 10. A state of 0x80000000 gives 0.5 and so
        // 0.
        return static_cast<float>(state >> 8) / static_cast<float>(1 << 24) * 20.0f - 10.0f;
    };
    // Adding 30 to z keeps the depths between 20 and 40, so no point has a depth of zero.
    for (Vector3f& p : points)
        p = Vector3f(next(), next(), next() + 30.0f);
    return points;
}

const std::vector<Vector3f>& Points()
{
    // Built on the first call and shared by both benchmarks, which call this before their timed
    // loops so that generation isn't measured.
    static const std::vector<Vector3f> s_Points = MakePoints();
    return s_Points;
}

Camera& TheCamera()
{
    static Camera* s_Camera = nullptr;
    if (s_Camera == nullptr)
    {
        // The size is set before the query is installed, since the query reads its width and
        // height from the screen manager.
        UpdateScreenSizeAndOrientation(1920, 1080, kLandscapeLeft);
        SetCameraScreenSizeQuery(
            [](int32_t& width, int32_t& height)
            {
                width = GetScreenManager().GetWidth();
                height = GetScreenManager().GetHeight();
            });
        s_Camera = static_cast<Camera*>(
            Object::Produce(Camera::GetClassType(), Camera::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        s_Camera->Reset();
        s_Camera->ResetAspect();
    }
    return *s_Camera;
}

void BM_CameraWorldToScreenPoint(benchmark::State& state)
{
    Camera& camera = TheCamera();
    const std::vector<Vector3f>& points = Points();
    // Allocated once outside the loop, so an iteration costs only the projections and the writes
    // of their results.
    std::vector<Vector3f> out(points.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < points.size(); ++i)
            out[i] = camera.WorldToScreenPoint(points[i]);
        // Makes the results count as used, so the compiler can't drop the loop that computes them.
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}

void BM_GlmProject(benchmark::State& state)
{
    Camera& camera = TheCamera();
    // Matrices and viewport are converted once before timing. GLM reads 16 floats in column order,
    // so both benchmarks project with the camera's own matrices.
    const glm::mat4 view = glm::make_mat4(camera.GetWorldToCameraMatrix().GetPtr());
    const glm::mat4 projection = glm::make_mat4(camera.GetProjectionMatrix().GetPtr());
    const RectInt rect = camera.GetScreenViewportRectInt();
    const glm::vec4 viewport(rect.x, rect.y, rect.width, rect.height);
    const std::vector<Vector3f>& points = Points();
    std::vector<glm::vec3> out(points.size());
    for (auto _ : state)
    {
        // The copy of each point into a GLM vector is part of the measured time.
        for (size_t i = 0; i < points.size(); ++i)
            out[i] = glm::project(glm::vec3(points[i].x, points[i].y, points[i].z), view, projection, viewport);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}

BENCHMARK(BM_CameraWorldToScreenPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlmProject)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       // The camera class has to be registered before TheCamera
                                       // produces its object, which first happens inside a
                                       // benchmark.
                                       InitializeObjectModel([](TypeRegistry& registry)
                                                             { RegisterCameraClass(registry); });
                                       return true;
                                   },
                                   [] { CleanupObjectModel(); }});
}
