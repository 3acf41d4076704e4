// The player settings and the input manager from a "globalgamemanagers" file written to disk
// by the serialized-file writer, with the input manager stored at manager version 1; then the
// input steps of ten player-loop frames over scripted key states.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlayerLoop.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/PersistentGameManagerFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataWriter/SerializedFileTestWriter.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
constexpr const char* kManagersFile = "globalgamemanagers";

class GlobalSettingsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The types are registered once for the whole test program; the managers and files that
        // depend on them are created anew for each test.
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                REGISTER_CLASS(PlayerSettings);
                REGISTER_CLASS(InputManager);
            });
        InitializeManagerContext();
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Runs during static initialisation, so the environment is known before any test starts.
// googletest owns the object and deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new GlobalSettingsEnvironment);

class GlobalSettingsEndToEndTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The persistent manager has to exist before the file is written, because the written
        // objects take their ids from it, and the loader is built on it last.
        CreateAsyncReadManager();
        CreatePersistentManager();
        m_Path = m_Folder / kManagersFile;
        WriteManagersFile();
        m_Files = std::make_unique<PersistentGameManagerFiles>(*GetPersistentManager());
    }
    void TearDown() override
    {
        // The context must let go of both managers before they are destroyed below, or it would
        // keep dangling pointers.
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        SetManagerPtrInContext(kInputManager, nullptr);
        for (int64_t localID : {1, 2})
        {
            // Loaded objects are persistent, and that flag is cleared before they are destroyed.
            // An id with no registered object is skipped, so teardown also works when a test
            // stopped before loading.
            if (Object* object = LookUpRegistered(IDOf(localID)); object != nullptr && object->IsPersistent())
            {
                Object::SetIsPersistent(object, false);
                DestroySingleObject(object);
            }
        }
        // Released first, since it was built on the persistent manager that goes next.
        m_Files.reset();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        // Loading the player settings changes these process-wide values, so they are put back for
        // whatever test runs next.
        SetActiveColorSpace(kUninitializedColorSpace);
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
    }

    // The same path and local id are used for writing and for loading, so an object made here for
    // the file has the id that its loaded counterpart will get.
    InstanceID IDOf(int64_t localID)
    {
        return GetPersistentManager()->InstanceIDForPathAndLocalID(m_Path.c_str(), localID);
    }

    template <typename T> T& Make(int64_t localID)
    {
        return *static_cast<T*>(
            Object::Produce(nullptr, T::GetClassType(), IDOf(localID), kMemBaseObject, kCreateObjectDefault));
    }

    void WriteManagersFile()
    {
        PlayerSettings& settings = Make<PlayerSettings>(kPlayerSettings + 1);
        settings.Reset();
        settings.productName = "Settings Sample";
        settings.companyName = "Sample Company";
        settings.bundleVersion = "2.0.1";
        settings.defaultScreenOrientation = 3;
        settings.m_ActiveColorSpace = 1;
        settings.targetPixelDensity = 320;
        // The kinds differ between log types, so an entry that is lost or shifted on the way
        // through the file shows up in the comparison.
        const int32_t kinds[] = {0, 2, 0, 0, 1, 2};
        for (size_t type = 0; type < 6; ++type)
            settings.m_StackTraceTypes[type] = kinds[type];
        settings.GetSplashScreenSettings().m_SplashScreenLogos.push_back({kInstanceIDNone, 2.5f});

        InputManager& input = Make<InputManager>(kInputManager + 1);
        // Fifteen axes are stored, and the test expects eighteen after loading. The upgrade from
        // the former version therefore adds three at the end, with "Submit" at index 15 and
        // "Cancel" at 17.
        input.GetAxes().resize_uninitialized(15);

        SerializedFileTestWriter writer;
        // The writer keeps pointers to these trees. A deque leaves existing elements where they
        // are when it grows at the end; a vector could move the first tree when the second is
        // added.
        m_Trees.push_back(SerializedFileTestWriter::BuildTree(settings));
        writer.types.push_back({PlayerSettings::kClassID, &m_Trees.back()});
        m_Trees.push_back(SerializedFileTestWriter::BuildTree(input));
        // Data of the former manager version.
        m_Trees.back().Node(m_Trees.back().Root()).m_Version = 1;
        writer.types.push_back({InputManager::kClassID, &m_Trees.back()});
        // The 0 here and the 1 in the next entry follow the order in which the types were added
        // above, so both lists have to change together.
        writer.objects.push_back({kPlayerSettings + 1, 0, SerializedFileTestWriter::WriteObjectData(settings)});
        writer.objects.push_back({kInputManager + 1, 1, SerializedFileTestWriter::WriteObjectData(input)});
        ASSERT_TRUE(SerializedFileTestWriter::WriteFile(m_Path, writer.Build()));
        // These two occupy the ids that the loaded managers will take, so they have to go before
        // anything is loaded.
        DestroySingleObject(&settings);
        DestroySingleObject(&input);
    }

    ScopedTemporaryDirectory m_Folder;
    std::string m_Path;
    std::deque<TypeTree> m_Trees;
    std::unique_ptr<PersistentGameManagerFiles> m_Files;
};

TEST_F(GlobalSettingsEndToEndTest, LoadedSettingsAndInputDriveTenFrames)
{
    // The cast gives null both when nothing was loaded and when the type is wrong, and the
    // assertions below end the test in either case.
    auto* settings = dynamic_cast<PlayerSettings*>(m_Files->LoadObject(m_Path.c_str(), kPlayerSettings + 1));
    auto* input = dynamic_cast<InputManager*>(m_Files->LoadObject(m_Path.c_str(), kInputManager + 1));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(input, nullptr);
    // The frame functions below are passed no manager, so the loaded ones are published in the
    // context first.
    SetManagerPtrInContext(kPlayerSettings, settings);
    SetManagerPtrInContext(kInputManager, input);

    EXPECT_STREQ(settings->productName.c_str(), "Settings Sample");
    EXPECT_STREQ(settings->companyName.c_str(), "Sample Company");
    EXPECT_STREQ(settings->bundleVersion.c_str(), "2.0.1");
    EXPECT_EQ(settings->defaultScreenOrientation, 3);
    EXPECT_EQ(settings->targetPixelDensity, 320);
    EXPECT_EQ(std::vector<int32_t>(settings->m_StackTraceTypes.begin(), settings->m_StackTraceTypes.end()),
              (std::vector<int32_t>{0, 2, 0, 0, 1, 2}));
    EXPECT_EQ(settings->GetSplashScreenSettings().m_SplashScreenLogos.size(), 1u);
    EXPECT_EQ(settings->GetSplashScreenSettings().GetOwner(), settings);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    // Loading applied the stack-trace kinds and published the colour space.
    EXPECT_EQ(GetStackTraceLogType(kLogTypeAssert), kStackTraceLogFull);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogNone);

    ASSERT_EQ(input->GetAxes().size(), 18u);
    EXPECT_STREQ(input->GetAxes()[15].GetName().c_str(), "Submit");
    EXPECT_STREQ(input->GetAxes()[17].GetName().c_str(), "Cancel");

    // Key reports before each frame: (key, down).
    const std::vector<std::vector<std::pair<const char*, bool>>> reports = {
        {{"d", true}},      {}, {}, {}, {{"d", false}, {"left", true}}, {}, {{"left", false}}, {}, {{"right", true}},
        {{"right", false}},
    };
    // A held key moves the axis by 0.3 per frame of 0.1 s, and 0.9 + 0.3 stops at the limit of
    // 1.0. In the fifth frame "left" replaces "d": the value drops from 1.0 to 0 at once and
    // reaches -0.3 only in the sixth. Releasing a key at 0.3 from the centre brings the axis back
    // to 0 within one frame.
    const float expected[] = {0.3f, 0.6f, 0.9f, 1.0f, 0.0f, -0.3f, 0.0f, 0.0f, 0.3f, 0.0f};
    constexpr float kDeltaTime = 0.1f;
    for (size_t frame = 0; frame < reports.size(); ++frame)
    {
        // Only changes are reported. A frame with no reports leaves the keys as they were, which
        // is how "d" stays held through the first four frames.
        for (const auto& [key, down] : reports[frame])
            input->SetKeyState(StringToKey(key), down);
        UpdateInputManager(kDeltaTime);
        CheckTexFieldInput();
        // The value is a sum of float steps, hence the tolerance. Frames are numbered from one in
        // the failure message.
        EXPECT_NEAR(input->GetAxis("Horizontal"), expected[frame], 1e-5f) << "frame " << frame + 1;
        // The axis is read before these closing steps. They must leave its smoothed value alone,
        // or it could not build up from 0.3 to 0.6 and 0.9 over successive frames.
        InputEndFrame();
        ResetInputAxis();
    }
}
} // namespace
