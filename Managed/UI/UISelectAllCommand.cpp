/*
 * Checks the event's type first and reads its command name only for the two command events.
 */
#include "Managed/UI/UISelectAllCommand.h"

#include <string_view>

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr int32_t kValidateCommand = 13;
constexpr int32_t kExecuteCommand = 14;
constexpr std::u16string_view kSelectAll = u"SelectAll";
} // namespace

bool IsSelectAllCommand(Event* e)
{
    const auto type = static_cast<int32_t>(e->get_type());
    if (type != kValidateCommand && type != kExecuteCommand)
        return false;
    TorvicString* name = e->get_commandName();
    // A null name is no match, and the comparison is exact, including upper and lower case.
    return name != nullptr && std::u16string_view(name->chars, static_cast<size_t>(name->length)) == kSelectAll;
}
} // namespace Managed::VorunEngine::UI
