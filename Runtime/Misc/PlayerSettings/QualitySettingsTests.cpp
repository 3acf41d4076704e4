/*
 * Runs the quality levels through their whole life: the built-in list, the clamps, storing and
 * reading back, the choice of the current level on load, and the handing over of its values. A
 * test fills a settings object, sets an index without applying it, then loads or applies and looks
 * at the texture, LOD and upload managers. The texture limits are static and outlive a test, so
 * tests that apply a level leave limit 0 and anisotropic mode 1 behind. Streams of older versions
 * come from small stand-alone structs that write the former layouts, which the type-tree-checked
 * read turns into current settings.
 */
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gtest/gtest.h>

namespace
{
// Sets the object model up once around the whole test run, since gtest calls SetUp before the
// first test and TearDown after the last.
class QualitySettingsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                // The texture classes are registered along with the settings because the fixtures
                // below build on TextureTest and applying a level reaches into the textures.
                RegisterTextureClasses(registry);
                REGISTER_CLASS(QualitySettings);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The initializer runs before main, so the environment is in place when the tests start. gtest
// owns the object and deletes it; nothing here may.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new QualitySettingsEnvironment);

// Fixture for tests that need a live settings object; the plain TEST cases below use only values
// and a static method.
class QualitySettingsTest : public TextureTest
{
  protected:
    // The built-in levels, the given one current and not applied yet.
    QualitySettings& MakeBuiltInSettings(int32_t current)
    {
        QualitySettings& settings = Make<QualitySettings>();
        settings.Reset();
        // The index is stored unchecked and GetCurrent subscripts with it, so the caller passes
        // one inside the built-in list, 0 to 5.
        settings.SetCurrentIndexNoApply(current);
        return settings;
    }
};

TEST(QualityLevels, TheSixBuiltInLevels)
{
    const dynamic_array<QualitySetting> levels = QualitySettings::MakeDefaultLevels();
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_STREQ(levels[0].name.c_str(), "Very Low");
    EXPECT_STREQ(levels[5].name.c_str(), "Ultra");
    // The levels checked from here on are picked across the list, so a shifted or swapped entry
    // shows up.
    EXPECT_EQ(levels[0].textureQuality, 1);
    EXPECT_EQ(levels[3].pixelLightCount, 2);
    EXPECT_EQ(levels[5].shadowCascades, 4);
    EXPECT_EQ(levels[4].blendWeights, 4);
    EXPECT_FLOAT_EQ(levels[2].lodBias, 0.7f);
    EXPECT_EQ(levels[5].particleRaycastBudget, 4096);
    // Level 3 has soft vegetation but not soft particles, which tells the two neighbouring flags
    // apart.
    EXPECT_TRUE(levels[3].softVegetation);
    EXPECT_FALSE(levels[3].softParticles);
    // The x split is 1/15; EXPECT_FLOAT_EQ allows for the last few bits.
    EXPECT_FLOAT_EQ(levels[0].shadowCascade4Split.x, 0.06666667f);
}

TEST(QualityLevels, ConsistencyClampsEveryField)
{
    QualitySetting level;
    // Sample counts go down to the nearest of 0, 2, 4 and 8, so 3 becomes 2. Cascades and blend
    // weights of 3 also go down to 2.
    level.antiAliasing = 3;
    level.shadowCascades = 3;
    level.blendWeights = 3;
    // The LOD bias has a floor of 0.01 and so never stays at zero.
    level.lodBias = 0;
    level.textureQuality = 12;
    level.shadowDistance = -4;
    level.maximumLODLevel = 9;
    level.CheckConsistency();
    EXPECT_EQ(level.antiAliasing, 2);
    EXPECT_EQ(level.shadowCascades, 2);
    EXPECT_EQ(level.blendWeights, 2);
    EXPECT_FLOAT_EQ(level.lodBias, 0.01f);
    EXPECT_EQ(level.textureQuality, 10);
    EXPECT_EQ(level.shadowDistance, 0.0f);
    EXPECT_EQ(level.maximumLODLevel, 7);
    // Covers the gaps between the sample counts: 1 falls to 0, 5 to 4, and 9 to the top value 8.
    // Only the first pair names its type; the other braces take it from there.
    for (const auto& [stored, clamped] : {std::pair{1, 0}, {5, 4}, {9, 8}})
    {
        level.antiAliasing = stored;
        level.CheckConsistency();
        EXPECT_EQ(level.antiAliasing, clamped) << stored;
    }
}

// Follows an index past the end through writing, reading, clamping and applying.
TEST_F(QualitySettingsTest, ThreeLevelsWithCurrentNineReadBackAsTwoAndApplyTheirLimits)
{
    QualitySettings& settings = Make<QualitySettings>();
    settings.Reset();
    // Cuts the six built-in levels to three, so the last valid index is 2.
    settings.GetLevelsForWrite().resize_initialized(3);
    settings.GetLevelsForWrite()[2].textureQuality = 1;
    settings.GetLevelsForWrite()[2].anisotropicTextures = 2;
    // 9 lies outside the list on purpose and goes into the stream as it is.
    settings.SetCurrentIndexNoApply(9);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{settings});

    TypeTree tree;
    BuildTypeTreeForObject(settings, tree, 0);
    // 5 is the version of the current layout; the legacy structs below write 4 and lower.
    EXPECT_EQ(tree.Root().GetNode().m_Version, 5);
    QualitySettings& read = Make<QualitySettings>();
    // Starts as true so that a read which never reports its result fails the test.
    bool failed = true;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(read.GetLevelCount(), 3);
    read.CheckConsistency();
    // With three levels, 9 comes down to 3 - 1 = 2, the level edited above.
    EXPECT_EQ(read.GetCurrentIndex(), 2);
    read.ApplySettings(-1, false);
    // The limit is the level's textureQuality, here 1, and the filtering mode its
    // anisotropicTextures, here 2. Mode 2 also brings the minimum anisotropy to 9.
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    EXPECT_EQ(Texture::GetAnisotropicFilteringMode(), 2);
    EXPECT_EQ(gUserMinAniso, 9);
    Texture::SetMasterTextureLimit(0, false);
    Texture::SetAnisotropicFilteringMode(1, false);
}

// GetCurrent subscripts the list without a check, so an empty list must gain a level before
// anything reads it.
TEST_F(QualitySettingsTest, AnEmptyListGetsTheHighLevel)
{
    QualitySettings& settings = Make<QualitySettings>();
    settings.CheckConsistency();
    ASSERT_EQ(settings.GetLevelCount(), 1);
    EXPECT_STREQ(settings.GetCurrent().name.c_str(), "High");
    // The setter clamps by itself: -3 is stored as 0 without another CheckConsistency.
    settings.SetShadowDistance(-3);
    EXPECT_EQ(settings.GetShadowDistance(), 0.0f);
}
} // namespace

namespace
{
// Loaded levels are made consistent before they apply.
TEST_F(QualitySettingsTest, LoadingClampsTheStoredLevels)
{
    QualitySettings& settings = Make<QualitySettings>();
    settings.Reset();
    settings.GetLevelsForWrite().resize_initialized(2);
    // Only level 1 gets bad values, because the clamped index will make it the current one.
    settings.GetLevelsForWrite()[1].antiAliasing = 3;
    settings.GetLevelsForWrite()[1].lodBias = 0.0f;
    settings.SetCurrentIndexNoApply(9);
    // A preference left in place would choose the level; without it the stored index 9 counts and
    // is clamped to 1.
    PlayerPrefs::DeleteKey(EngineString("VorunGraphicsQuality"));
    settings.OnCreatedOrLoaded(0);
    EXPECT_EQ(settings.GetCurrentIndex(), 1);
    EXPECT_EQ(settings.GetCurrent().antiAliasing, 2);
    EXPECT_FLOAT_EQ(settings.GetCurrent().lodBias, 0.01f);
    Texture::SetMasterTextureLimit(0, false);
    Texture::SetAnisotropicFilteringMode(1, false);
}

// Loads the same object three times, so each step starts from the index the one before left.
TEST_F(QualitySettingsTest, LoadingTakesTheLevelFromThePlayerPreference)
{
    QualitySettings& settings = Make<QualitySettings>();
    settings.Reset();
    // A negative preference is clamped to the first level, whose textureQuality of 1 becomes the
    // texture limit.
    ASSERT_TRUE(PlayerPrefs::SetInt(EngineString("VorunGraphicsQuality"), -1));
    settings.OnCreatedOrLoaded(0);
    EXPECT_EQ(settings.GetCurrentIndex(), 0);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    // A preference held as a string is not taken as a number: the index stays at 0 and does not
    // become 3.
    ASSERT_TRUE(PlayerPrefs::SetString(EngineString("VorunGraphicsQuality"), EngineString("3")));
    settings.OnCreatedOrLoaded(0);
    EXPECT_EQ(settings.GetCurrentIndex(), 0);
    ASSERT_TRUE(PlayerPrefs::SetInt(EngineString("VorunGraphicsQuality"), 4));
    settings.OnCreatedOrLoaded(0);
    EXPECT_EQ(settings.GetCurrentIndex(), 4);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);
    // The preference is removed so that it cannot choose the level in a later test.
    PlayerPrefs::DeleteKey(EngineString("VorunGraphicsQuality"));
    // The texture limit needs no reset, since level 4 has just left it at 0.
    Texture::SetAnisotropicFilteringMode(1, false);
}
} // namespace

namespace
{
// What applying a level changes, back to the values the other tests expect.
void RestoreAppliedValues(LODGroupManager& lodManager)
{
    lodManager.SetLODBias(1.0f);
    lodManager.SetMaximumLODLevel(0);
    Texture::SetMasterTextureLimit(0, false);
    Texture::SetAnisotropicFilteringMode(1, false);
}

// The maximum LOD level applied is the larger of the level's own and the stripped one: 0 and 2
// give 2, then 3 and 2 give 3.
TEST_F(QualitySettingsTest, ApplyingSetsTheLODBiasAndTheMaximumLODLevel)
{
    LODGroupManager* lodManager = GetLODGroupManager();
    // A failed ASSERT leaves the test, so the pointer can be dereferenced from here on.
    ASSERT_NE(lodManager, nullptr);
    QualitySettings& settings = MakeBuiltInSettings(2);
    settings.GetLevelsForWrite()[2].maximumLODLevel = 0;
    settings.SetStrippedMaximumLODLevel(2);
    // The world plays in the player: the stripped levels raise the maximum.
    ASSERT_TRUE(IsWorldPlaying());
    settings.ApplySettings(-1, false);
    EXPECT_FLOAT_EQ(lodManager->GetLODBias(), 0.7f);
    EXPECT_EQ(lodManager->GetMaximumLODLevel(), 2);
    settings.GetLevelsForWrite()[2].maximumLODLevel = 3;
    // Writing to the list changes only the stored level; the manager sees the 3 after this second
    // call.
    settings.ApplySettings(-1, false);
    EXPECT_EQ(lodManager->GetMaximumLODLevel(), 3);
    RestoreAppliedValues(*lodManager);
}

TEST_F(QualitySettingsTest, ApplyingHandsTheUploadSliceAndBufferToTheUploadManager)
{
    // The manager has to exist before the level is applied, as it receives the values during that
    // call.
    CreateAsyncUploadManager();
    QualitySettings& settings = MakeBuiltInSettings(2);
    // 5 and 16 differ from the member defaults 2 and 4, so defaults cannot pass for the level's
    // values.
    settings.GetLevelsForWrite()[2].asyncUploadTimeSlice = 5;
    settings.GetLevelsForWrite()[2].asyncUploadBufferSize = 16;
    settings.ApplySettings(-1, false);
    EXPECT_EQ(GetAsyncUploadManager()->GetTimeSliceMs(), 5);
    EXPECT_EQ(GetAsyncUploadManager()->GetBufferSizeMB(), 16);
    DestroyAsyncUploadManager();
    Texture::SetMasterTextureLimit(0, false);
    Texture::SetAnisotropicFilteringMode(1, false);
}
} // namespace

namespace
{
// A level of version 1, which stored a wait for the vertical blank instead of the count.
struct LegacyLevel
{
    EngineString name{"Mine", kMemString};
    int32_t pixelLightCount = 3;
    int32_t antiAliasing = 4;
    bool syncToVBL = true;

    // The current type's name, so the stored nodes look like real levels and only the version
    // tells them apart.
    static const char* GetTypeString() { return "QualitySetting"; }
    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer("name", name);
        transfer.Align();
        transfer.Transfer("pixelLightCount", pixelLightCount);
        transfer.Transfer("antiAliasing", antiAliasing);
        transfer.Transfer("syncToVBL", syncToVBL);
        // The bool takes one byte; the padding puts the next level on an aligned offset.
        transfer.Align();
    }
};

// Version 4 stores the list; version 3 or lower six named levels. Both then store the default
// levels per platform, the mobile one becoming the current level.
struct LegacySettings
{
    int32_t version = 4;
    // The three defaults and this index are chosen so that the result shows which one was used: 0
    // here against 1 for mobile and 3 for standalone.
    int32_t current = 0;
    std::vector<LegacyLevel> levels;
    LegacyLevel named[6];
    int32_t standalone = 3;
    int32_t mobile = 1;
    int32_t editor = 0;

    template <typename Kind> void Transfer(Kind& transfer)
    {
        // Opens the root node itself, so the version set next belongs to the settings and not to a
        // level.
        if (!transfer.BeginField("Base", "QualitySettings", 0, this))
            return;
        transfer.SetVersion(version);
        transfer.Transfer("m_CurrentQuality", current);
        if (version >= 4)
            transfer.Transfer("m_QualitySettings", levels);
        else
        {
            // In the older layout these names are the field names themselves, so a reader finds
            // each level by name and not by position in a list.
            static const char* const kNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
            for (size_t i = 0; i < 6; ++i)
                transfer.Transfer(kNames[i], named[i]);
        }
        transfer.Transfer("m_DefaultStandaloneQuality", standalone);
        transfer.Transfer("m_DefaultMobileQuality", mobile);
        transfer.Transfer("m_EditorQuality", editor);
        transfer.EndField();
    }
};
// Wraps the settings as a callable, the form in which WriteStreamOf takes its root, as with
// ObjectRoot.
struct LegacySettingsRoot
{
    LegacySettings& settings;
    template <typename Kind> void operator()(Kind& transfer) const { settings.Transfer(transfer); }
};

class LegacyQualitySettingsTest : public TextureTest
{
  protected:
    // Builds the tree and the bytes from the same Transfer, so the two describe one layout, then
    // reads them into a current settings object.
    QualitySettings& ReadLegacy(LegacySettings& legacy, bool& failed)
    {
        TypeTree tree;
        {
            // The inner scope ends the builder before the tree is used for reading.
            TypeTreeBuilder builder(tree, 0, &legacy, sizeof(legacy));
            legacy.Transfer(builder);
        }
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(LegacySettingsRoot{legacy});
        QualitySettings& read = Make<QualitySettings>();
        failed = true;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
        return read;
    }
};

// The stored index is 0 and the mobile default 1, so a current index of 1 can only come from the
// latter. syncToVBL becomes a count: true gives 1, false gives 0.
TEST_F(LegacyQualitySettingsTest, VersionFourListsAndTheMobileDefaultBecomesCurrent)
{
    LegacySettings legacy;
    legacy.levels.resize(2);
    legacy.levels[1].syncToVBL = false;
    bool failed = true;
    QualitySettings& read = ReadLegacy(legacy, failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(read.GetLevelCount(), 2);
    EXPECT_EQ(read.GetCurrentIndex(), 1);
    EXPECT_STREQ(read.GetLevels()[0].name.c_str(), "Mine");
    EXPECT_EQ(read.GetLevels()[0].pixelLightCount, 3);
    EXPECT_EQ(read.GetLevels()[0].vSyncCount, 1);
    EXPECT_EQ(read.GetLevels()[1].vSyncCount, 0);
}

// Version 2 takes the branch with six named levels. Each carries the name "Mine", yet the result
// has the built-in names, given by position: "Fastest" becomes "Very Low" and "Fantastic" becomes
// "Ultra".
TEST_F(LegacyQualitySettingsTest, VersionThreeNamedLevelsGetTheBuiltInNamesAndNoShadowProjection)
{
    LegacySettings legacy;
    legacy.version = 2;
    legacy.mobile = 4;
    // Marks the last level alone, so finding 8 at index 5 shows that the order was kept.
    legacy.named[5].antiAliasing = 8;
    bool failed = true;
    QualitySettings& read = ReadLegacy(legacy, failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(read.GetLevelCount(), 6);
    EXPECT_EQ(read.GetCurrentIndex(), 4);
    EXPECT_STREQ(read.GetLevels()[0].name.c_str(), "Very Low");
    EXPECT_STREQ(read.GetLevels()[5].name.c_str(), "Ultra");
    EXPECT_EQ(read.GetLevels()[5].antiAliasing, 8);
    EXPECT_EQ(read.GetLevels()[2].pixelLightCount, 3);
    EXPECT_EQ(read.GetLevels()[3].vSyncCount, 1);
    // The old stream has no such field and the struct's default is 1, so the 0 is set during the
    // upgrade.
    for (const QualitySetting& level : read.GetLevels())
        EXPECT_EQ(level.shadowProjection, 0);
}
} // namespace
