// The player settings and the input manager from a "globalgamemanagers" that the data writer
// wrote to disk, with the input manager stored at manager version 1; then ten frames of the real
// player loop over scripted key states.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoopSystems.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerSettings/GlobalSettingsClasses.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Serialize/PersistentGameManagerFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TimeSinceStartup.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The name serves twice: as the path under the temporary folder, and as the key that picks the
// managers file out of the data writer's output.
constexpr const char* kManagersFile = "globalgamemanagers";

// The scripted wall clock in microseconds. SetUp gives it a fixed start and RunFrame is what moves
// it, so frame lengths do not depend on how fast the test machine runs.
int64_t g_WallMicroseconds = 0;
// Splits the count into whole seconds and the remaining microseconds: 3000020000 becomes {3000,
// 20000}.
timeval ScriptedWallClock() { return {g_WallMicroseconds / 1000000, g_WallMicroseconds % 1000000}; }
// Constant, so that only the wall clock moves between frames.
timeval FixedBootTime() { return {100, 0}; }

// The object model is started once for the whole test program, not once per test; googletest runs
// SetUp before the first test and TearDown after the last.
class GlobalSettingsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The registration function goes in with the start-up call, so the settings classes are
        // known before a test asks for one of them from a file.
        InitializeObjectModel(&RegisterGlobalSettingsClasses);
        InitializeManagerContext();
    }
    void TearDown() override { CleanupObjectModel(); }
};
// googletest takes ownership of the environment, so nothing here deletes it. The variable exists
// to make the registration run during static initialisation, ahead of the tests.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new GlobalSettingsEnvironment);

// The settings differ from their defaults; the input manager holds the 15 axes of the former
// version, before the submit-and-cancel group.
constexpr const char* kDescription = R"({
    "managers": [
        {"class": "PlayerSettings",
         "fields": {"productName": "Settings Sample", "companyName": "Sample Company", "bundleVersion": "2.0.1",
                    "defaultScreenOrientation": 3, "m_ActiveColorSpace": 1, "targetPixelDensity": 320,
                    "m_StackTraceTypes": [0, 2, 0, 0, 1, 2],
                    "m_SplashScreenLogos": [{"logo": null, "duration": 2.5}]}},
        {"class": "InputManager",
         "fields": {"m_Axes": [
            {"m_Name": "Horizontal", "negativeButton": "left", "positiveButton": "right", "altNegativeButton": "a",
             "altPositiveButton": "d", "gravity": 3, "dead": 0.001, "sensitivity": 3, "snap": true},
            {"m_Name": "Vertical", "negativeButton": "down", "positiveButton": "up", "altNegativeButton": "s",
             "altPositiveButton": "w", "gravity": 3, "dead": 0.001, "sensitivity": 3, "snap": true},
            {"m_Name": "Fire1", "positiveButton": "left ctrl", "altPositiveButton": "mouse 0", "gravity": 1000,
             "dead": 0.001, "sensitivity": 1000},
            {"m_Name": "Fire2", "positiveButton": "left alt", "altPositiveButton": "mouse 1", "gravity": 1000,
             "dead": 0.001, "sensitivity": 1000},
            {"m_Name": "Fire3", "positiveButton": "left shift", "altPositiveButton": "mouse 2", "gravity": 1000,
             "dead": 0.001, "sensitivity": 1000},
            {"m_Name": "Jump", "positiveButton": "space", "gravity": 1000, "dead": 0.001, "sensitivity": 1000},
            {"m_Name": "Mouse X", "sensitivity": 0.1, "type": 1, "axis": 0},
            {"m_Name": "Mouse Y", "sensitivity": 0.1, "type": 1, "axis": 1},
            {"m_Name": "Mouse ScrollWheel", "sensitivity": 0.1, "type": 1, "axis": 2},
            {"m_Name": "Horizontal", "dead": 0.19, "sensitivity": 1, "type": 2, "axis": 0},
            {"m_Name": "Vertical", "dead": 0.19, "sensitivity": 1, "invert": true, "type": 2, "axis": 1},
            {"m_Name": "Fire1", "positiveButton": "joystick button 0", "gravity": 1000, "dead": 0.001,
             "sensitivity": 1000},
            {"m_Name": "Fire2", "positiveButton": "joystick button 1", "gravity": 1000, "dead": 0.001,
             "sensitivity": 1000},
            {"m_Name": "Fire3", "positiveButton": "joystick button 2", "gravity": 1000, "dead": 0.001,
             "sensitivity": 1000},
            {"m_Name": "Jump", "positiveButton": "joystick button 3", "gravity": 1000, "dead": 0.001,
             "sensitivity": 1000}]}}
    ]
})";

// Gives each test a freshly written managers file, new file managers and a player loop with just
// the core callbacks. Much of what it changes is process-wide, so TearDown has to put back what
// SetUp and the loads altered.
class GlobalSettingsEndToEndTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_WallMicroseconds = int64_t{3000} * 1000000;
        SetTimeSinceStartupSources({&ScriptedWallClock, &FixedBootTime});
        // The read manager is created before the persistent manager and destroyed after it.
        CreateAsyncReadManager();
        CreatePersistentManager();
        m_Path = m_Folder / kManagersFile;
        WriteManagersFile();
        // Built from the persistent manager, so it comes after that manager's creation and is
        // released before its destruction.
        m_Files = std::make_unique<PersistentGameManagerFiles>(*GetPersistentManager());
        m_SavedCallbacks = GetPlayerLoopCallbacks();
        // The table is saved, emptied and then filled with the core callbacks alone, so callbacks
        // registered elsewhere in the test program do not run in these frames.
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
        RegisterCorePlayerLoopCallbacks();
        // No graphics device here.
        SetRenderingEnabledThisFrame(false);
    }
    void TearDown() override
    {
        CleanupPlayerLoop();
        GetPlayerLoopCallbacks() = m_SavedCallbacks;
        SetRenderingEnabledThisFrame(true);
        SetWorldPlayingThisFrame(false);
        // The slots are emptied before the managers are destroyed, so the context never points at
        // a destroyed object. PlayerSettings::CleanupOnMainThread then no longer finds itself in
        // its slot and leaves the colour space alone; it is reset explicitly below.
        for (int slot : {kPlayerSettings, kInputManager, kTimeManager})
            SetManagerPtrInContext(slot, nullptr);
        for (int64_t localID = 1; localID <= kGlobalManagerCount; ++localID)
        {
            // Local IDs run from 1. Managers that were never loaded have no registered object and
            // are skipped.
            if (Object* object = LookUpRegistered(IDOf(localID)); object != nullptr && object->IsPersistent())
            {
                Object::SetIsPersistent(object, false);
                DestroySingleObject(object);
            }
        }
        m_Files.reset();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        // Loading PlayerSettings changed the active colour space and the stack-trace kinds for the
        // whole process; later tests must not inherit them.
        SetActiveColorSpace(kUninitializedColorSpace);
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        SetTimeSinceStartupSources({});
    }

    InstanceID IDOf(int64_t localID)
    {
        return GetPersistentManager()->InstanceIDForPathAndLocalID(m_Path.c_str(), localID);
    }

    // Returns void because the ASSERT macros leave the enclosing function with a plain return.
    void WriteManagersFile()
    {
        DescriptionDocument document;
        std::string error;
        ASSERT_TRUE(document.Parse(kDescription, "settings.json", error)) << error;
        DataFolderOptions options;
        // Data of the former manager version.
        options.storedVersions["InputManager"] = 1;
        std::vector<DataFolderFile> files;
        ASSERT_TRUE(BuildDataFolder(document.Root(), options, files, error)) << error;
        for (const DataFolderFile& file : files)
        {
            // The builder returns a list of files; the managers file is the one this test reads,
            // so the others are not written.
            if (file.name == kManagersFile)
            {
                ASSERT_TRUE(SerializedFileWriter::WriteFile(m_Path, file.bytes));
            }
        }
    }

    // A manager's local ID is its context slot plus one: slot 0, the player settings, is object 1.
    // A missing object or one of another class gives null and leaves the slot as it was. A loaded
    // one goes into the context, where code such as GetPlayerSettingsPtr looks for it.
    template <typename T> T* Load(int slot)
    {
        auto* manager = dynamic_cast<T*>(m_Files->LoadObject(m_Path.c_str(), slot + 1));
        if (manager != nullptr)
            SetManagerPtrInContext(slot, manager);
        return manager;
    }

    // One frame of the real loop after the real clock advanced.
    static void RunFrame(double seconds)
    {
        // The clock must move before the loop runs, so that this frame sees the new time. Rounding
        // keeps a product such as 0.1 * 1e6 at 100000 even if it falls just below.
        g_WallMicroseconds += std::llround(seconds * 1e6);
        PlayerLoop();
    }

    // Declared first and so destroyed last, after TearDown has destroyed the persistent manager
    // that read from it.
    ScopedTemporaryDirectory m_Folder;
    std::string m_Path;
    std::unique_ptr<PersistentGameManagerFiles> m_Files;
    PlayerLoopCallbacks m_SavedCallbacks{};
};

TEST_F(GlobalSettingsEndToEndTest, LoadedSettingsAndInputDriveTenFrames)
{
    PlayerSettings* settings = Load<PlayerSettings>(kPlayerSettings);
    InputManager* input = Load<InputManager>(kInputManager);
    // The description names no TimeManager, so this load relies on the data writer supplying
    // managers that the description leaves out.
    TimeManager* time = Load<TimeManager>(kTimeManager);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(time, nullptr);

    EXPECT_STREQ(settings->productName.c_str(), "Settings Sample");
    EXPECT_STREQ(settings->companyName.c_str(), "Sample Company");
    EXPECT_STREQ(settings->bundleVersion.c_str(), "2.0.1");
    EXPECT_EQ(settings->defaultScreenOrientation, 3);
    EXPECT_EQ(settings->targetPixelDensity, 320);
    EXPECT_EQ(std::vector<int32_t>(settings->m_StackTraceTypes.begin(), settings->m_StackTraceTypes.end()),
              (std::vector<int32_t>{0, 2, 0, 0, 1, 2}));
    ASSERT_EQ(settings->GetSplashScreenSettings().m_SplashScreenLogos.size(), 1u);
    EXPECT_FLOAT_EQ(settings->GetSplashScreenSettings().m_SplashScreenLogos[0].duration, 2.5f);
    // The constructor sets the owner; reading the logos from the file must not lose it.
    EXPECT_EQ(settings->GetSplashScreenSettings().GetOwner(), settings);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    // Loading applied the stack-trace kinds and published the colour space.
    EXPECT_EQ(GetStackTraceLogType(kLogTypeAssert), kStackTraceLogFull);
    // The two checks expect different kinds, and neither is the script-only default, so a list
    // left unapplied would fail them.
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogNone);

    // The 15 stored axes keep their places, with "Jump" last at index 14. Loading version 1 data
    // appends three more at 15 to 17, which makes 18.
    ASSERT_EQ(input->GetAxes().size(), 18u);
    EXPECT_STREQ(input->GetAxes()[14].GetName().c_str(), "Jump");
    EXPECT_STREQ(input->GetAxes()[15].GetName().c_str(), "Submit");
    EXPECT_STREQ(input->GetAxes()[17].GetName().c_str(), "Cancel");

    // The clock starts over: a frame that does not advance and one of the default step come
    // before the frames of a tenth of a second.
    time->ResetTime(true);
    RunFrame(0.0);
    RunFrame(0.02);

    // Key reports before each frame: (key, down). "d" ramps up, "left" snaps through zero, a
    // released key falls back by gravity.
    const std::vector<std::vector<std::pair<const char*, bool>>> reports = {
        {{"d", true}},      {}, {}, {}, {{"d", false}, {"left", true}}, {}, {{"left", false}}, {}, {{"right", true}},
        {{"right", false}},
    };
    // Sensitivity and gravity are both 3, so a frame of 0.1 s moves the value by 0.3. The fourth
    // frame would reach 1.2 and is limited to 1. In the fifth, "left" against a positive value
    // snaps it to 0 and uses up that frame; -0.3 follows in the sixth. Releasing "left" brings it
    // back to 0 in the seventh.
    const float expected[] = {0.3f, 0.6f, 0.9f, 1.0f, 0.0f, -0.3f, 0.0f, 0.0f, 0.3f, 0.0f};
    constexpr double kFrameSeconds = 0.1;
    for (size_t frame = 0; frame < reports.size(); ++frame)
    {
        // Keys are reported before the frame that reads them. An empty list changes nothing, so
        // "d" stays held through frames 2 to 4.
        for (const auto& [key, down] : reports[frame])
            input->SetKeyState(StringToKey(key), down);
        RunFrame(kFrameSeconds);
        // Fatal, because the expected axis values hold only for steps of a tenth of a second.
        ASSERT_NEAR(time->GetDeltaTime(), kFrameSeconds, 1e-6);
        EXPECT_NEAR(input->GetAxis("Horizontal"), expected[frame], 1e-5f) << "frame " << frame + 1;
    }
}
} // namespace
