/*
 * Runs the real splash code on time that a test sets by hand. The clock functions read one shared
 * microsecond counter, which At and Advance move; nothing else makes time pass. SetUp installs the
 * clock, screen, settings, shader and resource managers, and TearDown takes them down again,
 * because they are process-wide and would leak into the next test. Objects made through Produce
 * are remembered by id and destroyed at the end, so tests only fill in settings, move the clock
 * and read the record.
 */
#pragma once
// Test-only: the splash screen over a recording main device on a 2000 x 1000 screen, a scripted
// clock starting at 0, player settings, the splash shader registered by name, and the engine logo
// made in place of the built-in resource; everything is released after the test.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreen.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Shaders/Material/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <vector>

namespace SplashScreenTestSupport
{
// A function-local static rather than a fixture member, since the clock sources are plain function
// pointers and have no fixture to read from. Being inline, it is one counter for all files that
// include the header.
inline int64_t& WallMicroseconds()
{
    static int64_t s_Microseconds = 0;
    return s_Microseconds;
}
inline timeval ScriptedWallClock()
{
    // Splits the counter into seconds and the rest: 1000500000 becomes {1000, 500000}. The counter
    // has to stay at or above 0, as the remainder of a negative count is negative.
    const int64_t now = WallMicroseconds();
    return {time_t(now / 1000000), suseconds_t(now % 1000000)};
}
// Constant, and earlier than the 1000 s at which the wall clock starts, so elapsed time changes
// only with the counter.
inline timeval FixedBootTime() { return {100, 0}; }

// Collects the states in the order they are announced. The list outlives a test, which is why
// SetUp empties it before registering the callback.
inline std::vector<int32_t>& AnnouncedStates()
{
    static std::vector<int32_t> s_States;
    return s_States;
}
inline void RecordState(int32_t state) { AnnouncedStates().push_back(state); }

// The sprite's stored rectangle, read into it with the checked read as a file gives it.
struct SpriteRectRecord
{
    Rectf rect;
    static const char* GetTypeString() { return "Sprite"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The field name pairs this value with the sprite's own rectangle when the stream is read;
        // no other field is written.
        transfer.Transfer("m_Rect", rect);
    }
};
} // namespace SplashScreenTestSupport

class SplashScreenTest : public testing::Test
{
  public:
    // Moves the clock relative to its present value. The cast cuts towards zero, so the half is
    // added with the sign of the step to round to the nearest microsecond: -0.3 s gives about
    // -300000.5 and is cut to -300000.
    static void Advance(double seconds)
    {
        SplashScreenTestSupport::WallMicroseconds() += int64_t(seconds * 1e6 + (seconds < 0 ? -0.5 : 0.5));
    }
    // The clock at exactly `seconds` since the start.
    static void At(double seconds)
    {
        // Counts from the same 1000 s origin that SetUp uses and rounds once, so repeated calls
        // gather no error. Meant for times at or after 0.
        SplashScreenTestSupport::WallMicroseconds() = int64_t{1000} * 1000000 + int64_t(seconds * 1e6 + 0.5);
    }

  protected:
    void SetUp() override
    {
        using namespace SplashScreenTestSupport;
        WallMicroseconds() = int64_t{1000} * 1000000;
        SetTimeSinceStartupSources({&ScriptedWallClock, &FixedBootTime});
        // Read before any test code runs, to confirm that wall time 1000 s counts as 0, the origin
        // At relies on.
        EXPECT_EQ(GetTimeSinceStartup(), 0.0);
        UpdateScreenSizeAndOrientation(2000, 1000, kLandscapeLeft);
        SetActiveColorSpace(kGammaColorSpace);
        AnnouncedStates().clear();
        GlobalCallbacks::Get().splashScreenStateChanged.Register(&RecordState);

        m_Settings = &Produce<PlayerSettings>();
        m_Settings->Reset();
        // Overrides what Reset chose, so that tests start from animation 0 and opt in to another
        // one.
        Splash().m_SplashScreenAnimation = 0;
        SetManagerPtrInContext(kPlayerSettings, m_Settings);
        m_Mapper = &Produce<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        // The pass context is process-wide and may exist already. Only one created here is marked
        // as owned, and only an owned one is destroyed in TearDown.
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsPassContext = true;
        }
        using namespace ShaderTest;
        SerializedShader parsed = ShaderOf(kSplashShaderName, {SubShaderOf({NormalPass("GUI", nullptr)})});
        parsed.m_PropInfo.m_Props = {MaterialTestData::Property("_MainTex", kSerializedPropertyTexture, 0)};
        parsed.m_PropInfo.m_Props[0].m_DefTexture.m_TexDim = 2;
        m_Shader = BuildShader(parsed);
        // Files the shader under the splash shader's name in the mapper installed above, so that a
        // look-up by name can find it.
        m_Mapper->GetShaders().Add(m_Shader->GetInstanceID(), EngineString(kSplashShaderName));

        // The persistent manager comes before the built-in resources; TearDown removes the two in
        // the opposite order.
        CreatePersistentManager();
        RegisterBuiltinResources(GetBuiltinResourceManager());
    }

    void TearDown() override
    {
        // First, while the sprites, textures and shader that the splash may refer to still exist.
        ResetSplashScreen();
        GlobalCallbacks::Get().splashScreenStateChanged.Unregister(&SplashScreenTestSupport::RecordState);
        // Newest first, so sprites go before the textures made for them and the settings go last.
        // Ids are kept instead of pointers because a test may have destroyed an object itself; the
        // look-up then gives null and the entry is skipped.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        {
            if (Object* object = LookUpRegistered(*it))
                DestroySingleObject(object);
        }
        DestroyBuiltinResources(GetBuiltinResourceManager());
        DestroyPersistentManager();
        ShaderTest::DestroyShader(m_Shader);
        if (m_OwnsPassContext)
            DestroyGlobalShaderPassContext();
        // The context still holds the addresses of objects destroyed above, so both slots are
        // cleared.
        SetManagerPtrInContext(kScriptMapper, nullptr);
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        SetActiveColorSpace(kUninitializedColorSpace);
        ResetScreenManagerIPhoneState();
        SetTimeSinceStartupSources({});
    }

    SplashScreenSettings& Splash() { return m_Settings->GetSplashScreenSettings(); }
    const SplashScreenRecord& Record() const { return GetSplashScreenRecord(); }

    // Makes an object of class T, at a given id if one is passed, and records it for TearDown. The
    // reference stays valid until then unless the test destroys the object.
    template <typename T> T& Produce(InstanceID id = kInstanceIDNone)
    {
        Object* object =
            Object::Produce(T::GetClassType(), T::GetClassType(), id, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    Texture2D& MakeTexture(int32_t width, int32_t height)
    {
        Texture2D& texture = Produce<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0));
        return texture;
    }

    // A sprite of the rectangle cut from the texture's textureRect (no texture when null).
    Sprite& MakeSprite(const Rectf& rect, Texture2D* texture, const Rectf& textureRect, InstanceID id = kInstanceIDNone)
    {
        Sprite& sprite = Produce<Sprite>(id);
        SplashScreenTestSupport::SpriteRectRecord record{rect};
        const TypeTree tree = InMemoryTransfer::BuildTree(record);
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(record);
        // Starts as true, so a read that never reports its outcome also fails the test.
        bool failed = true;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{sprite}, 0, &failed);
        EXPECT_FALSE(failed);
        SpriteRenderData& data = sprite.GetWritableRenderData();
        data.texture = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
        data.textureRect = textureRect;
        return sprite;
    }

    // The engine logo: a 100 x 100 sprite of a 128 x 128 texture, at the built-in resource's id.
    Sprite& MakeEngineLogo(Texture2D* texture = nullptr)
    {
        if (texture == nullptr)
            texture = &MakeTexture(128, 128);
        // Taking the id that the resource manager reserves for the logo's name makes the splash
        // find this sprite there. A test that leaves the call out runs without an engine logo.
        const InstanceID id = GetBuiltinResourceManager().FindInstanceID(Sprite::GetClassType(), kSplashEngineLogoName);
        EXPECT_NE(id, kInstanceIDNone);
        return MakeSprite(Rectf(0, 0, 100, 100), texture, Rectf(0, 0, 100, 100), id);
    }

    // The duration is stored as given, odd values included; the two-second minimum is left to the
    // splash.
    void AddLogo(InstanceID sprite, float duration) { Splash().m_SplashScreenLogos.push_back({sprite, duration}); }

    // The built-in resource file is missing: the error shader's look-ups log.
    LogCapture m_Log;
    // Declared after the log capture, so it is built later and destroyed earlier, and messages
    // from both steps are still captured.
    ScopedMainRecordingDevice m_Device;
    PlayerSettings* m_Settings = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Shader* m_Shader = nullptr;
    bool m_OwnsPassContext = false;
    std::vector<InstanceID> m_Made;
};
