/*
 * Checks the defaults of the splash-screen block, its stored form and the upgrade of its former
 * background colour. The block has no node of its own, so a small root with the player settings'
 * type name carries it through the in-memory writer and readers. The plain reader takes the bytes
 * in order, while the checked reader follows a type tree, whose version decides on the upgrade.
 */
#include "Runtime/Misc/PlayerSettings/SplashScreenSettings.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using InMemoryTransfer::Bytes;

namespace
{
// The block alone under a root of the player settings' type and version.
struct SplashRoot
{
    // Held by reference, so reading through the root fills the caller's object.
    SplashScreenSettings& splash;
    static const char* GetTypeString() { return "PlayerSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // 15 is above 12, so a tree built from this root asks for no colour upgrade until a test
        // lowers its version.
        transfer.SetVersion(15);
        splash.Transfer(transfer);
    }
};

// Holds the logo array alone, so the stream size counts nothing but the array.
struct LogoList
{
    dynamic_array<SplashScreenLogo> logos{MemLabelId(kMemTempAlloc)};
    static const char* GetTypeString() { return "LogoList"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_SplashScreenLogos", logos);
    }
};

// Compares without tolerance, as the upgrade does; a nearly equal colour counts as different.
bool SameColor(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

TEST(SplashScreenSettingsTests, ResetGivesTheDefaultsAndReleasesTheLogos)
{
    SplashScreenSettings splash(nullptr);
    // Gives Reset a buffer to release; on an empty array the checks for null data and zero
    // capacity would prove nothing.
    splash.m_SplashScreenLogos.push_back({5, 3.0f});
    splash.Reset();
    EXPECT_TRUE(splash.m_ShowVorunSplashScreen);
    EXPECT_TRUE(splash.m_ShowVorunSplashLogo);
    EXPECT_EQ(splash.m_SplashScreenLogoStyle, 1);
    EXPECT_EQ(splash.m_SplashScreenAnimation, 1);
    EXPECT_EQ(splash.m_SplashScreenDrawMode, 0);
    EXPECT_EQ(splash.m_SplashScreenBackgroundAnimationZoom, 1.0f);
    EXPECT_EQ(splash.m_SplashScreenLogoAnimationZoom, 1.0f);
    EXPECT_EQ(splash.GetBackgroundLandscapeAspect(), 1.0f);
    EXPECT_EQ(splash.GetBackgroundPortraitAspect(), 1.0f);
    EXPECT_EQ(splash.GetOverlayOpacity(), 1.0f);
    EXPECT_EQ(splash.GetBackgroundLandscapeUvs(), Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(splash.GetBackgroundPortraitUvs(), Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(SameColor(splash.m_SplashScreenBackgroundColor, SplashScreenSettings::kDefaultBackgroundColor));
    EXPECT_EQ(splash.GetBackgroundLandscape(), kInstanceIDNone);
    EXPECT_EQ(splash.GetBackgroundPortrait(), kInstanceIDNone);
    EXPECT_EQ(splash.m_VirtualRealitySplashScreen, kInstanceIDNone);
    EXPECT_EQ(splash.m_SplashScreenLogos.data(), nullptr);
    EXPECT_EQ(splash.m_SplashScreenLogos.size(), 0u);
    EXPECT_EQ(splash.m_SplashScreenLogos.capacity(), 0u);
}

// The clamp sits in the getter: the field keeps -0.5 while the getter returns 0.
TEST(SplashScreenSettingsTests, OverlayOpacityIsNeverNegative)
{
    SplashScreenSettings splash(nullptr);
    splash.m_SplashScreenOverlayOpacity = -0.5f;
    EXPECT_EQ(splash.GetOverlayOpacity(), 0.0f);
    splash.m_SplashScreenOverlayOpacity = 0.3f;
    EXPECT_EQ(splash.GetOverlayOpacity(), 0.3f);
}

// The count takes 4 bytes and each logo 16, a 12-byte reference and a 4-byte float: 4 + 3 * 16 =
// 52.
TEST(SplashScreenSettingsTests, ThreeLogosTakeFiftyTwoBytes)
{
    LogoList list;
    // Durations are 2, 3 and 4 seconds, so each element can be recognised after reading.
    for (int i = 0; i < 3; ++i)
        list.logos.push_back({kInstanceIDNone, 2.0f + i});
    const Bytes bytes = InMemoryTransfer::WriteStream(list);
    EXPECT_EQ(bytes.size(), 52u);
    LogoList read;
    // An element already in the array must be replaced, not kept in front: the size afterwards is
    // 3, not 4.
    read.logos.push_back({9, 9.0f});
    // The reader returns the bytes it consumed; equality with the size means nothing was left
    // over.
    EXPECT_EQ(InMemoryTransfer::ReadStream(bytes, read), bytes.size());
    ASSERT_EQ(read.logos.size(), 3u);
    EXPECT_EQ(read.logos[2].duration, 4.0f);
    // The tolerant reader walks the stored elements too.
    LogoList checked;
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(list), bytes, checked);
    ASSERT_EQ(checked.logos.size(), 3u);
    EXPECT_EQ(checked.logos[1].duration, 3.0f);
}

TEST(SplashScreenSettingsTests, FormerDefaultColourOfVersionTwelveBecomesTheCurrentOne)
{
    const ColorRGBAf former = SplashScreenSettings::kFormerDefaultBackgroundColor;
    // Differs from the former default in alpha alone, which is enough to keep it from being
    // upgraded.
    const ColorRGBAf halfAlpha(former.r, former.g, former.b, 0.5f);
    const struct
    {
        int32_t storedVersion;
        ColorRGBAf stored;
        ColorRGBAf expected;
    } cases[] = {
        {12, former, SplashScreenSettings::kDefaultBackgroundColor},
        {3, former, SplashScreenSettings::kDefaultBackgroundColor},
        {13, former, former},
        {12, halfAlpha, halfAlpha},
    };
    for (const auto& c : cases)
    {
        SplashScreenSettings written(nullptr);
        written.Reset();
        written.m_SplashScreenBackgroundColor = c.stored;
        SplashRoot root{written};
        TypeTree tree = InMemoryTransfer::BuildTree(root);
        // Only the version in the tree changes. The bytes keep the same layout, so the outcome
        // depends on the version and the colour alone.
        tree.Node(tree.Root()).m_Version = c.storedVersion;
        const Bytes bytes = InMemoryTransfer::WriteStream(root);
        SplashScreenSettings read(nullptr);
        SplashRoot readRoot{read};
        InMemoryTransfer::ReadChecked(tree, bytes, readRoot);
        EXPECT_TRUE(SameColor(read.m_SplashScreenBackgroundColor, c.expected)) << c.storedVersion;
        // The plain reader never upgrades.
        SplashScreenSettings plain(nullptr);
        // This reader gets no tree and so no stored version; the upgrade branch is compiled only
        // for the checked read.
        SplashRoot plainRoot{plain};
        InMemoryTransfer::ReadStream(bytes, plainRoot);
        EXPECT_TRUE(SameColor(plain.m_SplashScreenBackgroundColor, c.stored));
    }
}

TEST(SplashScreenSettingsTests, StreamRoundTripAndTypeTreeOrder)
{
    SplashScreenSettings written(nullptr);
    written.Reset();
    // The values from here on differ from what Reset gives, and from a new object's, in most
    // cases, so a skipped field is noticed.
    written.m_ShowVorunSplashLogo = false;
    written.m_SplashScreenLogoStyle = 0;
    written.m_SplashScreenAnimation = 2;
    written.m_SplashScreenDrawMode = 1;
    written.m_SplashScreenLogoAnimationZoom = 0.6f;
    written.m_SplashScreenBackgroundPortraitUvs = Rectf(0.1f, 0.2f, 0.3f, 0.4f);
    // Negative instance ids have to survive the trip as well as positive ones.
    written.m_SplashScreenLogos.push_back({-4, 2.5f});
    written.m_SplashScreenBackgroundPortrait = -6;
    written.m_VirtualRealitySplashScreen = -8;
    SplashRoot root{written};
    const Bytes bytes = InMemoryTransfer::WriteStream(root);
    SplashScreenSettings read(nullptr);
    SplashRoot readRoot{read};
    EXPECT_EQ(InMemoryTransfer::ReadStream(bytes, readRoot), bytes.size());
    // Writing the read object again and comparing bytes covers every transferred field, including
    // those not checked one by one.
    EXPECT_EQ(InMemoryTransfer::WriteStream(readRoot), bytes);
    EXPECT_EQ(read.m_SplashScreenAnimation, 2);
    EXPECT_EQ(read.m_SplashScreenLogos[0].logo, -4);

    const TypeTree tree = InMemoryTransfer::BuildTree(root);
    std::vector<std::string> fields;
    // Walks the direct children only, so the fields inside a logo do not appear in this list.
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        fields.push_back(std::string(child.GetName()) + ":" + child.GetType());
    // The order is that of the stream, so moving a field in Transfer breaks this list. The
    // enumerations appear as int because they go through a temporary int.
    const std::vector<std::string> expected = {
        "m_SplashScreenBackgroundColor:ColorRGBA",
        "m_ShowVorunSplashScreen:bool",
        "m_ShowVorunSplashLogo:bool",
        "m_SplashScreenOverlayOpacity:float",
        "m_SplashScreenAnimation:int",
        "m_SplashScreenLogoStyle:int",
        "m_SplashScreenDrawMode:int",
        "m_SplashScreenBackgroundAnimationZoom:float",
        "m_SplashScreenLogoAnimationZoom:float",
        "m_SplashScreenBackgroundLandscapeAspect:float",
        "m_SplashScreenBackgroundPortraitAspect:float",
        "m_SplashScreenBackgroundLandscapeUvs:Rectf",
        "m_SplashScreenBackgroundPortraitUvs:Rectf",
        "m_SplashScreenLogos:vector",
        "m_SplashScreenBackgroundLandscape:PPtr<Texture2D>",
        "m_SplashScreenBackgroundPortrait:PPtr<Texture2D>",
        "m_VirtualRealitySplashScreen:PPtr<Texture2D>",
    };
    EXPECT_EQ(fields, expected);
    const std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    // The leading spaces show the depth: the array element is at three, its fields at four. The
    // number after the type is the size, 12 bytes for the reference and 4 for the duration.
    EXPECT_NE(described.find("   data:SplashScreenLogo:"), std::string::npos);
    EXPECT_NE(described.find("    logo:PPtr<Sprite>:12\n"), std::string::npos);
    EXPECT_NE(described.find("    duration:float:4:"), std::string::npos);
}
