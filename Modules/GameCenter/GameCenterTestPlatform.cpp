#include "Modules/GameCenter/GameCenterTestPlatform.h"

#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

std::vector<std::string>& GameCenterTestDeliveries()
{
    static std::vector<std::string> s_Deliveries;
    return s_Deliveries;
}

namespace
{

std::string Text(Managed::System::String* text)
{
    return text != nullptr ? ScriptingStringToCore(reinterpret_cast<ScriptingStringPtr>(text)).c_str() : "null";
}
std::string Name(Managed::System::Object* callback)
{
    return callback != nullptr ? Text(reinterpret_cast<Managed::System::String*>(callback)) : "null";
}
} // namespace

namespace Managed::GameCenterTests
{
// Stands in for the managed platform: writes down each delivery.
struct Platform : System::Object
{
    static void AuthenticateCallbackWrapper(int32_t result, System::String* message)
    {
        GameCenterTestDeliveries().push_back("Authenticate " + std::to_string(result) + " " + Text(message));
    }
    static void TriggerUsersCallbackWrapper(System::Object* callback)
    {
        GameCenterTestDeliveries().push_back("Users " + Name(callback));
    }
    static void TriggerResetAchievementCallback(int32_t success)
    {
        GameCenterTestDeliveries().push_back("Reset " + std::to_string(success));
        // A request started from a delivery queues for a later frame.
        if (success == 2)
            GameCenter::QueueCallback("TriggerResetAchievementCallback", 3);
    }
    static void ProgressCallbackWrapper(System::Object* callback, int32_t success)
    {
        GameCenterTestDeliveries().push_back("Progress " + Name(callback) + " " + std::to_string(success));
    }
};
TORVIC_CLASS("GameCenterTests.dll", Platform, System::Object, "Tests", "Platform", kTorvicTypePublic)
{
    Method<&Platform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper");
    Method<&Platform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper");
    Method<&Platform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback");
    Method<&Platform::ProgressCallbackWrapper>("ProgressCallbackWrapper");
}
} // namespace Managed::GameCenterTests

namespace Managed::GameCenterTests
{
// The managed texture class the script manager would map to Texture2D.
struct Texture2D : System::Object
{
    void* m_CachedPtr;
};
TORVIC_CLASS("GameCenterTests.dll", Texture2D, System::Object, "VorunEngine", "Texture2D", kTorvicTypePublic)
{
    Field("m_CachedPtr", &Texture2D::m_CachedPtr, kTorvicFieldPrivate);
}
} // namespace Managed::GameCenterTests

ScriptingClassPtr GameCenterTestTextureClass() { return TorvicClassOf<Managed::GameCenterTests::Texture2D>(); }
ScriptingClassPtr GameCenterTestPlatformClass() { return TorvicClassOf<Managed::GameCenterTests::Platform>(); }
