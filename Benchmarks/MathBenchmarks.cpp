// The engine's matrix, quaternion and vertex kernels next to GLM and to plain scalar loops, in
// one process so the ratios compare like with like. GLM is used here only, as a baseline.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/VertexTransformKernels.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Times engine math kernels against GLM or scalar versions on the same pseudo-random inputs and
// prints their speed ratios. The Make functions build input arrays from fixed seeds and ToGlm
// converts them, so both sides of a pair work on equal values as long as they use the same seeds.
// Set-up stays outside the timed loop, and each benchmark reports its element count. RatioReporter
// pairs results purely by name suffix, so a new pair must end in _Vorun and _GLM or _Scalar. main
// adds the vertex kernel benchmarks before it runs everything.
constexpr int kMatrixCount = 1024;
constexpr int kPointCount = 10000;
// Being a power of two makes MakeScatteredIndices visit each slot exactly once.
constexpr int kQuaternionCount = 4096;
constexpr int kVertexCount = 10000;

float NextValue(uint32_t& state)
{
    // Unsigned overflow wraps by definition, so a seed gives one fixed sequence: 1 becomes
    // 1015568748, whose top 24 bits are 3967065, which scales to about -0.527.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f;
}

// The seed is taken by value, so equal arguments rebuild equal matrices; the GLM benchmarks rely
// on this.
std::vector<Matrix4x4f> MakeAffineMatrices(int count, uint32_t seed)
{
    std::vector<Matrix4x4f> matrices(count);
    for (Matrix4x4f& m : matrices)
    {
        Quaternionf q(NextValue(seed), NextValue(seed), NextValue(seed), NextValue(seed) + 2.0f);
        Vector3f pos(NextValue(seed), NextValue(seed), NextValue(seed));
        // Each scale factor lies in [0.5, 2.5), never zero, so every matrix has an inverse.
        Vector3f scale(1.5f + NextValue(seed), 1.5f + NextValue(seed), 1.5f + NextValue(seed));
        m.SetTRS(pos, Normalize(q), scale);
    }
    return matrices;
}

std::vector<glm::mat4> ToGlm(const std::vector<Matrix4x4f>& matrices)
{
    std::vector<glm::mat4> out(matrices.size());
    // Both are column-major with the same element order.
    std::memcpy(out.data(), matrices.data(), matrices.size() * sizeof(Matrix4x4f));
    return out;
}

std::vector<Quaternionf> MakeQuaternions(int count, uint32_t seed)
{
    std::vector<Quaternionf> quaternions(count);
    // Before normalising, w falls in [-0.9, 1.1), so it takes both signs and a slerp pair can have
    // a negative dot product.
    for (Quaternionf& q : quaternions)
        q = Normalize(Quaternionf(NextValue(seed), NextValue(seed), NextValue(seed), NextValue(seed) + 0.1f));
    return quaternions;
}

std::vector<glm::quat> ToGlm(const std::vector<Quaternionf>& quaternions)
{
    std::vector<glm::quat> out;
    out.reserve(quaternions.size());
    // The glm::quat constructor takes w first, so the components are passed one by one in that
    // order.
    for (const Quaternionf& q : quaternions)
        out.emplace_back(q.w, q.x, q.y, q.z);
    return out;
}

// The iteration count is widened to 64 bits before the multiply, and the rate then reads as
// elements per second.
void SetItems(benchmark::State& state, int perIteration)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * perIteration);
}

void BM_Matrix4x4Multiply_Vorun(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeAffineMatrices(kMatrixCount, 1);
    const std::vector<Matrix4x4f> b = MakeAffineMatrices(kMatrixCount, 2);
    std::vector<Matrix4x4f> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            MultiplyMatrices4x4(&a[i], &b[i], &out[i]);
        // Marks the array's address as used; ClobberMemory then counts as touching all reachable
        // memory, so the stores to out cannot be dropped. The other benchmarks end their passes
        // the same way.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kMatrixCount);
}

void BM_Matrix4x4Multiply_GLM(benchmark::State& state)
{
    // Seeds 1 and 2 repeat those of the engine version, so both multiply the same matrices.
    const std::vector<glm::mat4> a = ToGlm(MakeAffineMatrices(kMatrixCount, 1));
    const std::vector<glm::mat4> b = ToGlm(MakeAffineMatrices(kMatrixCount, 2));
    std::vector<glm::mat4> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kMatrixCount);
}

void BM_AffineInverse_Vorun(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeAffineMatrices(kMatrixCount, 3);
    std::vector<Matrix4x4f> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            InvertMatrix4x4Affine(a[i], out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kMatrixCount);
}

void BM_AffineInverse_GLM(benchmark::State& state)
{
    const std::vector<glm::mat4> a = ToGlm(MakeAffineMatrices(kMatrixCount, 3));
    std::vector<glm::mat4> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            out[i] = glm::affineInverse(a[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kMatrixCount);
}

std::vector<Vector3f> MakePoints(int count, uint32_t seed)
{
    std::vector<Vector3f> points(count);
    for (Vector3f& p : points)
        p = Vector3f(NextValue(seed) * 100.0f, NextValue(seed) * 100.0f, NextValue(seed) * 100.0f);
    return points;
}

void BM_TransformPoints10k_Vorun(benchmark::State& state)
{
    const Matrix4x4f m = MakeAffineMatrices(1, 4)[0];
    const std::vector<Vector3f> points = MakePoints(kPointCount, 5);
    std::vector<Vector3f> out(kPointCount);
    for (auto _ : state)
    {
        // Both strides equal the element size, so the points are read and written as tightly
        // packed arrays.
        m.TransformPointsStrided(points.data(), sizeof(Vector3f), out.data(), sizeof(Vector3f), kPointCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kPointCount);
}

void BM_TransformPoints10k_GLM(benchmark::State& state)
{
    const glm::mat4 m = ToGlm(MakeAffineMatrices(1, 4))[0];
    std::vector<glm::vec3> points(kPointCount);
    // The temporary vector lives until the end of this statement, so its data stays valid for the
    // copy. The copy needs vec3 and Vector3f to both be three packed floats.
    std::memcpy(points.data(), MakePoints(kPointCount, 5).data(), kPointCount * sizeof(glm::vec3));
    std::vector<glm::vec3> out(kPointCount);
    for (auto _ : state)
    {
        // The added w of 1 lets the matrix's translation take effect, and the result's w is
        // dropped.
        for (int i = 0; i < kPointCount; ++i)
            out[i] = glm::vec3(m * glm::vec4(points[i], 1.0f));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kPointCount);
}

void BM_QuaternionMultiply_Vorun(benchmark::State& state)
{
    const std::vector<Quaternionf> a = MakeQuaternions(kQuaternionCount, 6);
    const std::vector<Quaternionf> b = MakeQuaternions(kQuaternionCount, 7);
    std::vector<Quaternionf> out(kQuaternionCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kQuaternionCount; ++i)
            out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kQuaternionCount);
}

void BM_QuaternionMultiply_GLM(benchmark::State& state)
{
    const std::vector<glm::quat> a = ToGlm(MakeQuaternions(kQuaternionCount, 6));
    const std::vector<glm::quat> b = ToGlm(MakeQuaternions(kQuaternionCount, 7));
    std::vector<glm::quat> out(kQuaternionCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kQuaternionCount; ++i)
            out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kQuaternionCount);
}

// Products whose results feed loads at data-dependent places, so the compiler cannot spread the
// loop over vector lanes as it does for the plain array loop above.
std::vector<int> MakeScatteredIndices(int count)
{
    std::vector<int> indices(count);
    // The product wraps at 32 bits before the modulo. The multiplier is odd, so with a
    // power-of-two count the result is a permutation: for 4096, i = 1, 2, 3 give 2481, 866, 3347.
    // Other counts could repeat an index.
    for (int i = 0; i < count; ++i)
        indices[i] = static_cast<int>((static_cast<uint32_t>(i) * 2654435761u) % static_cast<uint32_t>(count));
    return indices;
}

void BM_QuaternionMultiplyScattered_Vorun(benchmark::State& state)
{
    // Updated in place, unlike the array version, so each pass starts from the last one's results.
    // Multiplying by the unit quaternion b keeps the lengths close to 1.
    std::vector<Quaternionf> q = MakeQuaternions(kQuaternionCount, 6);
    const Quaternionf b = MakeQuaternions(1, 7)[0];
    const std::vector<int> indices = MakeScatteredIndices(kQuaternionCount);
    for (auto _ : state)
    {
        for (int i : indices)
            q[i] = q[i] * b;
        benchmark::DoNotOptimize(q.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kQuaternionCount);
}

void BM_QuaternionMultiplyScattered_GLM(benchmark::State& state)
{
    std::vector<glm::quat> q = ToGlm(MakeQuaternions(kQuaternionCount, 6));
    const glm::quat b = ToGlm(MakeQuaternions(1, 7))[0];
    const std::vector<int> indices = MakeScatteredIndices(kQuaternionCount);
    for (auto _ : state)
    {
        for (int i : indices)
            q[i] = q[i] * b;
        benchmark::DoNotOptimize(q.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kQuaternionCount);
}

void BM_QuaternionSlerp_Vorun(benchmark::State& state)
{
    const std::vector<Quaternionf> a = MakeQuaternions(kQuaternionCount, 8);
    const std::vector<Quaternionf> b = MakeQuaternions(kQuaternionCount, 9);
    std::vector<Quaternionf> out(kQuaternionCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kQuaternionCount; ++i)
            out[i] = Slerp(a[i], b[i], 0.3f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kQuaternionCount);
}

void BM_QuaternionSlerp_GLM(benchmark::State& state)
{
    const std::vector<glm::quat> a = ToGlm(MakeQuaternions(kQuaternionCount, 8));
    const std::vector<glm::quat> b = ToGlm(MakeQuaternions(kQuaternionCount, 9));
    std::vector<glm::quat> out(kQuaternionCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kQuaternionCount; ++i)
            out[i] = glm::slerp(a[i], b[i], 0.3f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kQuaternionCount);
}

// Bytes of the channels alone, indexed like the first level of the kernel tables: three floats,
// then three more, then four more. kChannelNames must keep the same order.
constexpr int kChannelBytes[kVertexChannelSetCount] = {12, 24, 40};
const char* const kChannelNames[kVertexChannelSetCount] = {"P", "PN", "PNT"};

// Runs one kernel of the given table over 10,000 vertices. channels and extraWords index the table
// directly, so callers must stay within its bounds. For PN with 2 extra words the stride is 24 + 8
// = 32 bytes, which makes 80,000 source floats and a 320,000-byte output.
void RunTransformVertices(benchmark::State& state, const TransformVertexKernelTableType& table, int channels,
                          int extraWords)
{
    // Interleaved source as the batching code sees it: channels, then the extra words.
    const int stride = kChannelBytes[channels] + extraWords * 4;
    std::vector<float> source(static_cast<size_t>(kVertexCount) * stride / 4);
    uint32_t seed = 10;
    for (float& f : source)
        f = NextValue(seed);
    std::vector<uint8_t> out(static_cast<size_t>(kVertexCount) * stride);
    const Matrix4x4f m = MakeAffineMatrices(1, 11)[0];
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(source.data());
    TransformVertexKernel kernel = table[channels][extraWords];
    for (auto _ : state)
    {
        // The first two pointers bound the source, and the third is where the first vertex's extra
        // words begin. With no extra words it equals the start of the second vertex.
        kernel(begin, begin + static_cast<size_t>(kVertexCount) * stride, begin + kChannelBytes[channels], m,
               out.data(), stride);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetItems(state, kVertexCount);
}

void RegisterVertexKernelBenchmarks()
{
    for (int channels = 0; channels < kVertexChannelSetCount; ++channels)
    {
        // The bound is inclusive, so each channel set also gets a case with the full
        // kMaxTransformExtraWords.
        for (int extra = 0; extra <= kMaxTransformExtraWords; ++extra)
        {
            std::string name =
                std::string("BM_TransformVertices10k_") + kChannelNames[channels] + "_Extra" + std::to_string(extra);
#if VORUN_MATH_HAS_SSE_VERTEX_KERNELS
            // The lambda copies both indices, since the loops are over by the time it runs.
            // Without the SSE kernels only the _Scalar entry is registered, and the ratio table
            // then has no line for the case.
            benchmark::RegisterBenchmark(
                (name + "_Vorun").c_str(), [channels, extra](benchmark::State& state)
                { RunTransformVertices(state, TransformVertexKernelTableSSE, channels, extra); });
#endif
            benchmark::RegisterBenchmark(
                (name + "_Scalar").c_str(), [channels, extra](benchmark::State& state)
                { RunTransformVertices(state, TransformVertexKernelTableScalar, channels, extra); });
        }
    }
}

// Prints, after the usual table, the baseline time over the engine's time for each pair named
// <case>_Vorun and <case>_GLM or <case>_Scalar (above 1 means the engine is faster).
class RatioReporter : public benchmark::ConsoleReporter
{
  public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // The fastest repetition is the least disturbed by other load on the machine.
            if (run.run_type != Run::RT_Iteration)
                continue;
            // The key leaves out run options, so repetitions of a benchmark share one entry and
            // the minimum below is taken across them.
            const std::string name = run.run_name.function_name;
            auto it = m_Times.find(name);
            // The time is in the benchmark's own unit, so both sides of a pair must keep the same
            // unit for the ratio to hold.
            if (it == m_Times.end() || run.GetAdjustedCPUTime() < it->second)
                m_Times[name] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-48s %10s\n", "case", "ratio");
        for (const auto& [name, time] : m_Times)
        {
            const std::string suffix = "_Vorun";
            // The length check comes first because the unsigned subtraction would wrap for a name
            // shorter than the suffix.
            if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string base = name.substr(0, name.size() - suffix.size());
            for (const char* baseline : {"_GLM", "_Scalar"})
            {
                // Either baseline may be absent, for example when a filter left it out; that ratio
                // is then not printed. An engine time of 10 against a baseline of 25 prints 2.50x.
                auto it = m_Times.find(base + baseline);
                if (it != m_Times.end())
                    std::printf("%-48s %9.2fx (vs%s)\n", base.c_str(), it->second / time, baseline);
            }
        }
    }

  private:
    // Lowest CPU time seen per benchmark name; the map's sorting also sets the order of the ratio
    // lines.
    std::map<std::string, double> m_Times;
};
} // namespace

BENCHMARK(BM_Matrix4x4Multiply_Vorun);
BENCHMARK(BM_Matrix4x4Multiply_GLM);
BENCHMARK(BM_AffineInverse_Vorun);
BENCHMARK(BM_AffineInverse_GLM);
BENCHMARK(BM_TransformPoints10k_Vorun);
BENCHMARK(BM_TransformPoints10k_GLM);
BENCHMARK(BM_QuaternionMultiply_Vorun);
BENCHMARK(BM_QuaternionMultiply_GLM);
BENCHMARK(BM_QuaternionMultiplyScattered_Vorun);
BENCHMARK(BM_QuaternionMultiplyScattered_GLM);
BENCHMARK(BM_QuaternionSlerp_Vorun);
BENCHMARK(BM_QuaternionSlerp_GLM);

int main(int argc, char** argv)
{
    RegisterVertexKernelBenchmarks();
    // Initialize removes the flags it knows from argv, so whatever remains is unrecognised and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
