#pragma once
// Compiled storyboards on this host: the folder "<name>.storyboardc" holds an "Info.plist" whose
// "UIViewControllerIdentifiersToNibNames" dictionary names, for each view controller identifier,
// the nib of that controller's view in the same folder (UINib.h). A nib name that is not a plain
// file name is refused, so a storyboard names no file outside its folder. Main thread.
#include "Platform/UIKit/UINib.h"

#include <map>
#include <memory>
#include <string>

class UIStoryboard
{
  public:
    // The folder's "<name>.storyboardc"; null when it has none or its "Info.plist" does not read.
    static std::unique_ptr<UIStoryboard> StoryboardWithName(const std::string& name, const std::string& folder);

    bool HasViewControllerWithIdentifier(const std::string& identifier) const
    {
        return m_NibNames.find(identifier) != m_NibNames.end();
    }
    // The controller's view: the first top-level view of its nib, with the views it holds. Null,
    // with the reason, for an unknown identifier or a nib that does not read.
    std::unique_ptr<UINibObjects> InstantiateViewWithIdentifier(const std::string& identifier,
                                                                std::string& error) const;

  private:
    std::string m_Folder;
    std::map<std::string, std::string> m_NibNames;
};
