// The classes the input field's test fixture listens and validates with.
#include "Managed/Quillo/QLR_InputFieldTestFixture.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::QuilloInputFieldTests
{
// Registers the managed classes of the test fixture with the Torvic runtime: the recorder, whose
// handlers the tests take through TorvicMethodOf as listeners of the field's events, and the
// validator, whose Validate is registered as a virtual so that the field's validator rule can
// reach it.
TORVIC_CLASS("QuilloInputFieldTests.dll", EditRecorder, System::Object, "QuilloInputFieldTests", "EditRecorder",
             kTorvicTypePublic)
{
    Method<&EditRecorder::Edited>("Edited");
    Method<&EditRecorder::Submitted>("Submitted");
    Method<&EditRecorder::Ended>("Ended");
    Method<&EditRecorder::Selected>("Selected");
    Method<&EditRecorder::SelectedOn>("SelectedOn");
    Method<&EditRecorder::Shift>("Shift");
}

TORVIC_CLASS("QuilloInputFieldTests.dll", DoublingValidator, Quillo::QLR_InputValidator, "QuilloInputFieldTests",
             "DoublingValidator", kTorvicTypePublic)
{
    Virtual<&DoublingValidator::Validate>("Validate");
}
} // namespace Managed::QuilloInputFieldTests
