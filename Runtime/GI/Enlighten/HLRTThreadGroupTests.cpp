/*
 * Solves the same small floor once without a thread group and once with three workers, and expects
 * identical bytes, so splitting the work must not change the result. The console output shows that
 * the workers really started with the expected name line, count and priority. A second test covers
 * the lower limit on the thread count.
 */
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include "Platform/Enlighten/EnlightenSolver.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/VorunGPUTexture.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace GIDataTesting;

// A floor of 32 points lit by a sun, solved for four passes; the output texels.
std::vector<uint8_t> SolveFloor(Enlighten::IThreadGroup* group)
{
    GIDataFileWriter::SystemDescription d;
    d.formFactors.resize(32);
    // The points form a ring in which each one sees its two neighbours. Adding 31 modulo 32 steps
    // back by one without going negative, so point 0 gets 1 and 31. The red value reaches 248 at
    // most and fits a byte.
    for (int i = 0; i < 32; ++i)
    {
        d.points.push_back({{float(i), 0, 0}, {0, 1, 0}, {uint8_t(8 * i), 100, 200, 255}});
        d.formFactors[size_t(i)] = {{uint32_t((i + 1) % 32), 0.25f}, {uint32_t((i + 31) % 32), 0.25f}};
        d.outputTexels.push_back(i);
    }
    d.outputWidth = 32;
    d.outputHeight = 1;
    GIDataFileWriter::SystemRecords records(d);
    // The output texture is given this buffer's raw pointer, so the vector must not be resized
    // while the manager is in use.
    std::vector<uint8_t> texels(32 * 4);
    Enlighten::UpdateManagerProperties properties;
    // The group isn't released in this function; the kit does that when its worker is destroyed.
    // Null solves without a group.
    properties.m_ThreadGroup = group;
    HLRTManager* manager = CreateHLRTManager(properties);
    Enlighten::BaseSystem* system = manager->CreateSystemForData(records.Inputs());
    Enlighten::IGpuTexture* outputs[2] = {
        CreateGPUTexture(CreateGPUTextureUpdater(Enlighten::kOutputRgb9e5, 32 * 4, texels.data(), 32, 1, 1, 0)),
        nullptr};
    Enlighten::SystemSolutionSpace* space =
        manager->AllocateSystemSolutionSpace(&records.m_Core, outputs, Enlighten::kOutputRgb9e5);
    system->SetSolutionSpaces(space);
    static_cast<AtlasedSystem*>(system)->SetOutputTextures(outputs[0], nullptr);
    manager->QueueSystemAddition(system);
    Enlighten::LightUpdateArguments arguments{{1, 1}, {1, 1}, {0, 1}};
    manager->QueueLightUpdate(
        Enlighten::DirectionalLight{{Enlighten::kLightDirectional, 0, {}, 0}, {0, -1, 0, 0}, {1, 1, 1, 1}, -1, {}},
        arguments);
    for (int pass = 0; pass < 4; ++pass)
    {
        manager->Update();
        manager->Flush();
    }
    manager->QueueSystemRemoval(system->GetId());
    manager->ReleaseSystemSolutionSpaces(&space, 1);
    manager->Release();
    return texels;
}

TEST(HLRTThreadGroup, EnlightenWorkersRunThePhasesWithTheSameResult)
{
    GIKit kit;
    const std::vector<uint8_t> alone = SolveFloor(nullptr);
    // Made after the first solve, so only the grouped solve's output is captured.
    ConsoleCapture console;
    const std::vector<uint8_t> grouped = SolveFloor(CreateHLRTThreadGroup(3));
    EXPECT_EQ(grouped, alone);
    int threadLines = 0, setupLines = 0;
    for (const CapturedConsoleText& print : console.GetPrints())
    {
        // Thread ids differ from run to run, so only the start of the line, its minimum length and
        // the priority are compared.
        setupLines += print.text == "Setting up 3 worker threads for Enlighten.\n";
        threadLines += print.text.rfind("  Thread -> id: ", 0) == 0 && print.text.size() > 14 + 14 &&
                       print.text.find(" -> priority: 1 \n") != std::string::npos;
    }
    EXPECT_EQ(setupLines, 1);
    EXPECT_EQ(threadLines, 3);
}

TEST(HLRTThreadGroup, AtLeastOneThread)
{
    for (auto [asked, threads] : {std::pair{0, 1}, std::pair{-3, 1}, std::pair{4, 4}})
    {
        // CreateThreads isn't called here, so Release also covers destroying a group that has no
        // threads.
        HLRTThreadGroup* group = CreateHLRTThreadGroup(asked);
        EXPECT_EQ(group->GetNumThreads(), threads);
        group->Release();
    }
}
} // namespace
