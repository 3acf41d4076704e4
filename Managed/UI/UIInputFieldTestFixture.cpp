// The class the input field's test fixture records the field's events with.
#include "Managed/UI/UIInputFieldTestFixture.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::InputFieldTests
{
TORVIC_CLASS("InputFieldTests.dll", TextRecorder, System::Object, "InputFieldTests", "TextRecorder", kTorvicTypePublic)
{
    Method<&TextRecorder::Changed>("Changed");
    Method<&TextRecorder::Ended>("Ended");
    Method<&TextRecorder::Accept>("Accept");
}
} // namespace Managed::InputFieldTests
