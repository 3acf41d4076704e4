/*
 * Finds a view controller's nib by identifier and makes its views. StoryboardWithName reads
 * Info.plist once into a map from identifier to nib name; the nibs themselves are opened only in
 * InstantiateViewWithIdentifier, on each call. A missing nib or a bad name therefore shows up
 * there, not when the storyboard is loaded.
 */
#include "Platform/UIKit/UIStoryboard.h"

#include "Platform/Foundation/NSPropertyList.h"

#include <fstream>
#include <sstream>

namespace
{
// A slash could lead out of the storyboard's folder, as in "../outside". A NUL character would end
// the path early when the file is opened, cutting off the ".nib" that follows.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}
} // namespace

std::unique_ptr<UIStoryboard> UIStoryboard::StoryboardWithName(const std::string& name, const std::string& folder)
{
    const std::string storyboard = folder + "/" + name + ".storyboardc";
    std::ifstream file(storyboard + "/Info.plist", std::ios::binary);
    if (!file)
        return nullptr;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::unique_ptr<NSPropertyList> info = NSPropertyList::FromData(bytes.str());
    const NSPropertyList* names = info != nullptr ? info->Find("UIViewControllerIdentifiersToNibNames") : nullptr;
    if (names == nullptr || names->GetKind() != NSPropertyList::Kind::Dictionary)
        return nullptr;
    auto result = std::make_unique<UIStoryboard>();
    result->m_Folder = storyboard;
    // An entry whose value is not a string is skipped, so its identifier is later reported as
    // unknown.
    for (size_t i = 0; i < names->Count(); ++i)
        if (names->At(i).GetKind() == NSPropertyList::Kind::String)
            result->m_NibNames.emplace(names->KeyAt(i), names->At(i).StringValue());
    return result;
}

std::unique_ptr<UINibObjects> UIStoryboard::InstantiateViewWithIdentifier(const std::string& identifier,
                                                                          std::string& error) const
{
    const auto found = m_NibNames.find(identifier);
    if (found == m_NibNames.end())
    {
        error = "no view controller with identifier \"" + identifier + "\"";
        return nullptr;
    }
    if (!IsPlainFileName(found->second))
    {
        error = "the nib name \"" + found->second + "\" is no file name";
        return nullptr;
    }
    const std::unique_ptr<UINib> nib = UINib::NibWithName(found->second, m_Folder);
    if (nib == nullptr)
    {
        error = "no nib \"" + found->second + "\"";
        return nullptr;
    }
    std::unique_ptr<UINibObjects> objects = nib->InstantiateWithOwner(error);
    // An empty top-level array still reads as a nib, so it is refused here; a non-null result then
    // has a topLevelObjects[0].
    if (objects != nullptr && objects->topLevelObjects.empty())
    {
        error = "the nib \"" + found->second + "\" holds no view";
        return nullptr;
    }
    return objects;
}
