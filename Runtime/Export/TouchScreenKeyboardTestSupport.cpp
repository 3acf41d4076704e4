#include "Runtime/Export/TouchScreenKeyboardTestSupport.h"

#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Export/InternalCallTestSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
struct ManagedKeyboard : Managed::System::Object
{
    void* m_KeyboardWrapper;
};

struct ConstructorArguments
{
    int32_t keyboardType, autocorrection, multiline, secure, alert, characterLimit;
};
} // namespace

ScriptingClassPtr ManagedKeyboardClass()
{
    static ScriptingClassPtr s_Class = nullptr;
    if (s_Class != nullptr)
        return s_Class;
    s_Class = torvic_class_define(torvic_image_create("TouchScreenKeyboardTests.dll"), "VorunEngine",
                                  "TouchScreenKeyboard", nullptr, kTorvicTypePublic);
    TorvicClassBuilder<ManagedKeyboard>(s_Class).Field("m_KeyboardWrapper", &ManagedKeyboard::m_KeyboardWrapper);
    s_Class->instanceSize = static_cast<int32_t>(sizeof(ManagedKeyboard));
    return s_Class;
}

void OpenManagedKeyboard(ScriptingObjectPtr keyboard, const char* text, int32_t characterLimit)
{
    ConstructorArguments arguments = {1, 1, 0, 0, 0, characterLimit};
    Icall<void(ScriptingObjectPtr, ConstructorArguments*, ScriptingStringPtr, ScriptingStringPtr)>(
        "VorunEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
        "VorunEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)")(
        keyboard, &arguments, ScriptingStringNew(text), ScriptingStringNew("hint"));
}
