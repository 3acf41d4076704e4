#include "Managed/PluginScripts/TextListTools.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/Torvic/TorvicString.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Managed
{
using System::Collections::Generic::List;
using System::Collections::Generic::TorvicNewArrayOf;

namespace
{
std::u16string_view View(TorvicString* text)
{
    if (text == nullptr)
        return {};
    return {text->chars, static_cast<size_t>(text->length)};
}
} // namespace

TorvicString* TextListTools::Join(TorvicArrayOf<TorvicString*>* texts, TorvicString* separator)
{
    const int32_t count = texts == nullptr ? 0 : TorvicArrayLength(texts);
    std::u16string joined;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            joined += View(separator);
        joined += View(TorvicArrayAt(texts, i));
    }
    return torvic_string_new_utf16(joined.data(), static_cast<int32_t>(joined.size()));
}

TorvicString* TextListTools::Join(List<TorvicString*>* texts, TorvicString* separator)
{
    if (texts == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentNullException>(),
                    "Value cannot be null.\nParameter name: collection");
    TorvicArrayOf<TorvicString*>* array = TorvicNewArrayOf<TorvicString*>(texts->get_Count());
    for (int32_t i = 0; i < texts->get_Count(); ++i)
        TorvicArrayAt(array, i) = texts->get_Item(i);
    return Join(array, separator);
}

TorvicArrayOf<TorvicString*>* TextListTools::SplitUntilMarker(TorvicString* text, TorvicString* separator)
{
    if (text == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    const std::u16string_view whole = View(text);
    const std::u16string_view cut = View(separator);
    constexpr std::u16string_view marker = u"END";
    static_assert(marker.size() == sizeof(kEndMarker) - 1);
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t end = cut.empty() ? std::u16string_view::npos : whole.find(cut, start);
        const std::u16string_view piece = whole.substr(start, end == std::u16string_view::npos ? end : end - start);
        if (piece == marker)
            break;
        pieces.push_back(piece);
        if (end == std::u16string_view::npos)
            break;
        start = end + cut.size();
    }
    TorvicArrayOf<TorvicString*>* result = TorvicNewArrayOf<TorvicString*>(static_cast<int32_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        TorvicArrayAt(result, static_cast<int64_t>(i)) =
            torvic_string_new_utf16(pieces[i].data(), static_cast<int32_t>(pieces[i].size()));
    return result;
}

TORVIC_CLASS(kPluginScriptsAssembly, TextListTools, System::Object, "", "TextListTools",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<static_cast<TorvicString* (*)(TorvicArrayOf<TorvicString*>*, TorvicString*)>(&TextListTools::Join)>("Join");
    Method<static_cast<TorvicString* (*)(List<TorvicString*>*, TorvicString*)>(&TextListTools::Join)>("Join");
    Method<&TextListTools::SplitUntilMarker>("SplitUntilMarker");
}
} // namespace Managed
