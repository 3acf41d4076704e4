/*
 * Answers the engine's device questions from platform calls and from tables keyed by the model
 * name. Most texts are read once and kept in globals, so the pointers handed out stay valid; the
 * advertising identifier is read again at each call. Answers build on each other: the model gives
 * the generation, the generation gives the density and stylus support, and the preferred language
 * gives the language number. A reset must therefore clear the derived values together with their
 * source. InstallDeviceQuerySource hands the functions to the engine as one table of pointers.
 */
#include "Classes/Services/DeviceQueries.h"

#include "Classes/Services/Clipboard.h"
#include "Classes/Services/DisplayManager.h"
#include "Platform/AdSupport/ASFrameworkBundle.h"
#include "Platform/AdSupport/ASIdentifierManager.h"
#include "Platform/System/PlatformExecutablePath.h"
#include "Platform/System/PlatformLoadedImages.h"
#include "Platform/System/PlatformNetworkReachability.h"
#include "Platform/System/PlatformPreferredLanguages.h"
#include "Platform/System/PlatformSystemInfo.h"
#include "Platform/System/PlatformSystemThread.h"
#include "Platform/System/PlatformVendorIdentifier.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIIdleTimer.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace
{
constexpr int32_t kUnknownLanguage = 42;

// A text answered once; null when the host cannot tell.
struct CachedText
{
    std::optional<std::string> text;
    // Kept apart from the text so that a failed read is remembered too: the host is asked once
    // even when the answer is null.
    bool asked = false;

    template <class Read> const char* Get(Read read)
    {
        if (!asked)
        {
            text = read();
            asked = true;
        }
        // The pointer leads into the stored string and is good until Forget or a new assignment.
        return text ? text->c_str() : nullptr;
    }
    void Forget() { *this = CachedText(); }
};

CachedText g_Model;
CachedText g_DeviceName;
CachedText g_SystemName;
CachedText g_SystemVersion;
CachedText g_VendorIdentifier;
CachedText g_DeviceIdentifier;
CachedText g_PreferredLanguage;
CachedText g_ExecutablePath;
// Held beside g_Model instead of replacing it, so removing the override brings back the host's
// cached answer.
std::optional<std::string> g_ModelOverride;
std::unique_ptr<std::string> g_AdvertisingIdentifier;
// 0 stands both for not asked yet and for a model that the table does not know.
int32_t g_Generation = 0;
int32_t g_SystemLanguage = -1;
// Negative means not asked yet, since 0 is a real answer for an unknown model.
float g_ScreenDPI = -1.0f;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The decimal number after the prefix; 0 when none follows.
int32_t NumberAfter(std::string_view model, size_t prefixLength)
{
    // The copy gives strtol a terminated string. "iPhone5,3" with prefix length 8 leaves "3" and
    // gives 3; "iPad5," with length 6 leaves nothing and gives 0.
    return static_cast<int32_t>(std::strtol(std::string(model.substr(prefixLength)).c_str(), nullptr, 10));
}

// The framework is opened by its path, so the application does not link it; null without it.
ASIdentifierManager* AdvertisingIdentifierManager()
{
    // Each condition depends on the one before it: a bundle must exist to be loaded, and be loaded
    // before its class is looked up.
    std::unique_ptr<ASFrameworkBundle> framework = ASFrameworkBundle::BundleWithPath(kAdSupportFrameworkPath);
    if (framework == nullptr || !framework->Load() || !framework->HasClassNamed("ASIdentifierManager"))
        return nullptr;
    return &ASIdentifierManager::SharedManager();
}

// Adapts the platform calls that fill a buffer and report success; a false result becomes an empty
// optional, which CachedText hands out as null.
std::optional<std::string> HostText(bool (*read)(char*, size_t))
{
    char buffer[4096];
    if (!read(buffer, sizeof(buffer)))
        return std::nullopt;
    return std::string(buffer);
}

// The file name of the executable serves as the application's identifier: "/opt/games/shell" gives
// "shell", and a path without a slash is used whole.
std::optional<std::string> ApplicationIdentifier()
{
    const char* path = VorunExecutablePath();
    if (path == nullptr)
        return std::nullopt;
    const char* slash = std::strrchr(path, '/');
    return std::string(slash != nullptr ? slash + 1 : path);
}
} // namespace

// Goes from the particular to the general: exact models and known families first, then the bare
// family names at the end. A new model has to be added above those last three checks, or they
// would answer for it.
int32_t DeviceGenerationFromModel(const char* text)
{
    if (text == nullptr)
        return 0;
    const std::string_view model(text);
    // Compared whole, unlike most entries: "iPhone2,2" does not match here and ends as 10001.
    if (model == "iPhone2,1")
        return 3;
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    if (StartsWith(model, "iPhone5,"))
        return NumberAfter(model, 8) > 2 ? 17 : 13;
    if (StartsWith(model, "iPhone6,"))
        return 18;
    if (StartsWith(model, "iPhone7,2"))
        return 21;
    if (StartsWith(model, "iPhone7,1"))
        return 22;
    if (StartsWith(model, "iPhone8,1"))
        return 25;
    if (StartsWith(model, "iPhone8,2"))
        return 26;
    if (StartsWith(model, "iPhone8,4"))
        return 29;
    if (StartsWith(model, "iPhone9,1") || StartsWith(model, "iPhone9,3"))
        return 31;
    if (StartsWith(model, "iPhone9,2") || StartsWith(model, "iPhone9,4"))
        return 32;
    if (StartsWith(model, "iPhone10,1") || StartsWith(model, "iPhone10,4"))
        return 37;
    if (StartsWith(model, "iPhone10,2") || StartsWith(model, "iPhone10,5"))
        return 38;
    if (StartsWith(model, "iPhone10,3") || StartsWith(model, "iPhone10,6"))
        return 39;
    if (model == "iPod4,1")
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPod7,"))
        return 33;
    if (StartsWith(model, "iPad2,"))
        return NumberAfter(model, 6) > 4 ? 15 : 10;
    if (StartsWith(model, "iPad3,"))
        return NumberAfter(model, 6) > 3 ? 16 : 12;
    if (StartsWith(model, "iPad4,"))
    {
        const int32_t number = NumberAfter(model, 6);
        // "iPad4,1" gives 19, "iPad4,4" gives 20 and "iPad4,7" gives 23.
        return number > 6 ? 23 : number >= 4 ? 20 : 19;
    }
    if (StartsWith(model, "iPad5,"))
    {
        const int32_t number = NumberAfter(model, 6);
        if (number == 1 || number == 2)
            return 28;
        // No final else: "iPad5,0" leaves this block, matches none of the families below and gets
        // 10002 from the general iPad check.
        if (number >= 3)
            return 24;
    }
    // Numbers that are not listed fall through here as well: "iPad6,5" gives 10002.
    if (StartsWith(model, "iPad6,"))
    {
        const int32_t number = NumberAfter(model, 6);
        if (number == 7 || number == 8)
            return 27;
        if (number == 3 || number == 4)
            return 30;
        if (number == 11 || number == 12)
            return 34;
    }
    if (StartsWith(model, "iPad7,"))
    {
        const int32_t number = NumberAfter(model, 6);
        if (number == 1 || number == 2)
            return 35;
        if (number == 3 || number == 4)
            return 36;
    }
    // A model newer than the table still gets the number of its family, for which
    // ScreenDPIFromGeneration has a density.
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

// Takes the numbers that DeviceGenerationFromModel returns, so a generation added there needs a
// case here or its density becomes 0. "iPad2,5" gives generation 15 and with it 163.
float ScreenDPIFromGeneration(int32_t generation)
{
    switch (generation)
    {
    case 3:
    case 15: return 163.0f;
    case 10: return 132.0f;
    case 12:
    case 16:
    case 19:
    case 24:
    case 27:
    case 30:
    case 34:
    case 35:
    case 36:
    case 10002: return 264.0f;
    case 22:
    case 26:
    case 32:
    case 38: return 401.0f;
    case 39: return 458.0f;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 25:
    case 28:
    case 29:
    case 31:
    case 33:
    case 37:
    case 10001:
    case 10003: return 326.0f;
    default: return 0.0f;
    }
}

int32_t SystemLanguageFromTag(const char* text)
{
    if (text == nullptr)
        return kUnknownLanguage;
    const std::string_view tag(text);
    // The Chinese tags with a script or region must be tested before the table, where the two
    // letters "zh" alone give 6. "zh-TW" gives 41 here, while "zh-CN" passes both tests and gets
    // 6.
    if (StartsWith(tag, "zh-Hans"))
        return 40;
    if (StartsWith(tag, "zh-Hant") || StartsWith(tag, "zh-HK") || StartsWith(tag, "zh-TW"))
        return 41;
    struct Language
    {
        const char* code;
        int32_t number;
    };
    static constexpr Language kLanguages[] = {
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
        {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
        {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
        {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
        {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
    };
    if (tag.size() < 2)
        return kUnknownLanguage;
    // Only the first two characters are compared, so the region plays no part: "pt-BR" gives 28.
    // Old and new codes share a number, as "iw" and "he" do with 17.
    for (const Language& language : kLanguages)
        if (tag.substr(0, 2) == language.code)
            return language.number;
    return kUnknownLanguage;
}

int32_t InternetReachabilityFromFlags(bool flagsRead, uint32_t flags)
{
    if (!flagsRead || (flags & Platform::kReachabilityReachable) == 0)
        return 0;
    // A connection that must first be established counts as unreachable, except on the cellular
    // network: reachable with connection required gives 0, and the same flags with IsWWAN give 1.
    if ((flags & Platform::kReachabilityConnectionRequired) != 0 && (flags & Platform::kReachabilityIsWWAN) == 0)
        return 0;
    return (flags & Platform::kReachabilityIsWWAN) != 0 ? 1 : 2;
}

const char* VorunDeviceModel()
{
    if (g_ModelOverride)
        return g_ModelOverride->c_str();
    return g_Model.Get([] { return HostText(&Platform::GetMachineArchitecture); });
}

const char* VorunDeviceName()
{
    // The declared return type turns the plain string into the optional that Get stores.
    return g_DeviceName.Get([]() -> std::optional<std::string> { return UIDevice::CurrentDevice().Name(); });
}

const char* VorunSystemName()
{
    return g_SystemName.Get([]() -> std::optional<std::string> { return UIDevice::CurrentDevice().systemName; });
}

const char* VorunSystemVersion()
{
    return g_SystemVersion.Get([]() -> std::optional<std::string> { return UIDevice::CurrentDevice().systemVersion; });
}

const char* VorunVendorIdentifier()
{
    return g_VendorIdentifier.Get(
        []() -> std::optional<std::string>
        {
            const std::optional<std::string> application = ApplicationIdentifier();
            if (!application)
                return std::nullopt;
            std::string identifier = Platform::GetVendorIdentifier(*application);
            // An empty identifier becomes null, so callers have one way to see that there is none.
            // That answer is cached like any other.
            if (identifier.empty())
                return std::nullopt;
            return identifier;
        });
}

const char* VorunDeviceIdentifier()
{
    return g_DeviceIdentifier.Get(
        []() -> std::optional<std::string>
        {
            // Keeps its own copy of the vendor identifier, so the two functions return equal text
            // at different addresses.
            const char* vendor = VorunVendorIdentifier();
            return vendor != nullptr ? std::optional<std::string>(vendor) : std::nullopt;
        });
}

const char* VorunAdvertisingIdentifier()
{
    ASIdentifierManager* manager = AdvertisingIdentifierManager();
    if (manager == nullptr)
        return nullptr;
    // Callers may hold the last answer: it is replaced only when the text changed.
    std::string identifier = manager->AdvertisingIdentifierUUIDString();
    if (!g_AdvertisingIdentifier || *g_AdvertisingIdentifier != identifier)
        g_AdvertisingIdentifier = std::make_unique<std::string>(std::move(identifier));
    return g_AdvertisingIdentifier->c_str();
}

bool VorunAdvertisingTrackingEnabled()
{
    const ASIdentifierManager* manager = AdvertisingIdentifierManager();
    return manager != nullptr && manager->IsAdvertisingTrackingEnabled();
}

int32_t VorunGetCPUCount()
{
    // The one cache here made for several threads. Threads that arrive together may each ask the
    // platform; relaxed order is enough because no other data depends on the count.
    static std::atomic<int32_t> s_Count{0};
    int32_t count = s_Count.load(std::memory_order_relaxed);
    if (count > 0)
        return count;
    count = Platform::GetProcessorCount();
    // A count of 0 or less is returned but not kept, so the next call asks again.
    if (count > 0)
        s_Count.store(count, std::memory_order_relaxed);
    return count;
}

const char* VorunPreferredLanguage()
{
    return g_PreferredLanguage.Get(
        []() -> std::optional<std::string>
        {
            const std::vector<std::string> languages = Platform::GetPreferredLanguages();
            return languages.empty() ? std::nullopt : std::optional<std::string>(languages.front());
        });
}

int32_t VorunGetSystemLanguage()
{
    if (g_SystemLanguage < 0)
        g_SystemLanguage = SystemLanguageFromTag(VorunPreferredLanguage());
    return g_SystemLanguage;
}

int32_t VorunDeviceGeneration()
{
    // An unknown model leaves 0 in place and the table is searched again at each call; the model
    // text itself stays cached.
    if (g_Generation == 0)
        g_Generation = DeviceGenerationFromModel(VorunDeviceModel());
    return g_Generation;
}

float VorunGetScreenDPI()
{
    if (g_ScreenDPI < 0.0f)
        g_ScreenDPI = ScreenDPIFromGeneration(VorunDeviceGeneration());
    return g_ScreenDPI;
}

bool VorunDeviceHasStylusSupport()
{
    const int32_t generation = VorunDeviceGeneration();
    // The table gives these numbers to "iPad6,7" and "iPad6,8" (27), "iPad6,3" and "iPad6,4" (30),
    // "iPad7,1" and "iPad7,2" (35), and "iPad7,3" and "iPad7,4" (36).
    return generation == 27 || generation == 30 || generation == 35 || generation == 36;
}

bool VorunIsWideColorDisplay() { return UIScreen::MainScreen().traitCollection.displayGamut == 1; }

bool VorunIsIPhone()
{
    const char* model = VorunDeviceModel();
    return model != nullptr && StartsWith(model, "iPhone");
}

bool VorunIsIdleTimerEnabled() { return !IsSystemIdleTimerDisabled(); }

void VorunSetIdleTimerEnabled(bool enabled) { SetSystemIdleTimerDisabled(!enabled); }

int32_t VorunInternetReachability()
{
    uint32_t flags = 0;
    const bool read = Platform::GetNetworkReachabilityFlags(flags);
    return InternetReachabilityFromFlags(read, flags);
}

const char* VorunExecutablePath()
{
    return g_ExecutablePath.Get([] { return HostText(&Platform::GetExecutablePath); });
}

std::vector<std::string> VorunLoadedImageNames()
{
    std::vector<std::string> names = Platform::GetLoadedImageNames();
    // Removes the entries whose whole text equals the executable's path; without a known path the
    // list stays complete.
    if (const char* executable = VorunExecutablePath())
        std::erase(names, std::string(executable));
    return names;
}

void SetDeviceModelForTesting(const char* model)
{
    g_ModelOverride = model != nullptr ? std::optional<std::string>(model) : std::nullopt;
    // Both values derive from the model and would otherwise keep describing the previous one. They
    // go back to the markers that their getters test for.
    g_Generation = 0;
    g_ScreenDPI = -1.0f;
}

void ResetPreferredLanguageCache()
{
    // The text and the number derived from it go together. A pointer obtained earlier from
    // VorunPreferredLanguage is no longer valid after this.
    g_PreferredLanguage.Forget();
    g_SystemLanguage = -1;
}

void InstallDeviceQuerySource()
{
    // Static because its address is handed over below and must outlive this call. The entries are
    // matched by position, and several share a type, so swapping VorunSystemName with
    // VorunSystemVersion would compile and give wrong answers.
    static const DeviceQuerySource s_Source{
        &VorunSystemName,         &VorunSystemVersion,        &VorunDeviceModel,         &VorunDeviceName,
        &VorunDeviceIdentifier,   &VorunGetCPUCount,          &VorunGetSystemLanguage,   &VorunInternetReachability,
        &VorunIsIPhone,           &VorunDeviceGeneration,     &VorunLoadedImageNames,    &VorunGetScreenDPI,
        &VorunIsWideColorDisplay, &VorunIsIdleTimerEnabled,   &VorunSetIdleTimerEnabled, &VorunGetClipboardText,
        &VorunSetClipboardText,   &VorunGetDisplaySystemSize, &VorunActivateDisplay,
    };
    SetDeviceQuerySource(&s_Source);
}
