/*
 * Connects an input field's submit event to a text log for as long as the script is enabled.
 * OnEnable and OnDisable both go through Listen, which builds a delegate bound to OnSubmitted and
 * adds or removes it; each submission then rewrites the log text and prepares the field again. The
 * input must be assigned before the script is enabled.
 */
#include "Samples/Demo/Scripts/MessageLog.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::Demo
{
void MessageLog::OnEnable() { Listen(true); }

void MessageLog::OnDisable() { Listen(false); }

void MessageLog::Listen(bool add)
{
    using Callback = VorunEngine::Events::ListenerDelegateOf<TorvicGenericParameter<0>*>;
    TorvicClass* argument = TorvicClassOf<System::String>();
    // A new delegate is built for removal as well, so nothing is stored between the calls; what
    // ties the two together is the same target and method.
    auto* callback =
        reinterpret_cast<Callback*>(torvic_object_new(torvic_class_inflate(TorvicClassOf<Callback>(), &argument, 1)));
    callback->m_target = this;
    callback->method = TorvicMethodOf<&MessageLog::OnSubmitted>();
    if (add)
        VorunEngine::AR::NotNull(input)->get_onSubmitText()->AddListener(callback);
    else
        VorunEngine::AR::NotNull(input)->get_onSubmitText()->RemoveListener(callback);
}

void MessageLog::OnSubmitted(TorvicString* text)
{
    // The field is emptied before the log is touched, so it ends up empty even if the log is
    // missing and the next access raises.
    VorunEngine::AR::NotNull(input)->set_text(AppText(""));
    const System::DateTime now = System::DateTime::get_Now();
    // Pads each part to two digits, so 9:05:07 is written as 09:05:07.
    TorvicString* twoDigits = AppText("D2");
    std::u16string line = UnitsOf(VorunEngine::AR::NotNull(log)->get_text());
    line += u"[";
    line += UnitsOf(System::NumberText::Int32ToString(now.get_Hour(), twoDigits));
    line += u":";
    line += UnitsOf(System::NumberText::Int32ToString(now.get_Minute(), twoDigits));
    line += u":";
    line += UnitsOf(System::NumberText::Int32ToString(now.get_Second(), twoDigits));
    line += u"] ";
    line += UnitsOf(text);
    line += u"\n";
    log->set_text(AppText(line));
    input->Activate();
    VorunEngine::AR::NotNull(scrollbar)->set_value(0.0f);
}

TORVIC_CLASS(kDemoScriptAssembly, MessageLog, VorunEngine::MonoBehaviour, "Demo", "MessageLog", kTorvicTypePublic)
{
    Field("input", &MessageLog::input);
    Field("log", &MessageLog::log);
    Field("scrollbar", &MessageLog::scrollbar);
    Method<&MessageLog::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&MessageLog::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&MessageLog::OnSubmitted>("OnSubmitted");
}
} // namespace Managed::Demo
