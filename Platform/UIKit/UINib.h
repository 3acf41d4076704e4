#pragma once
// Interface files on this host: a nib is a property list (XML or binary) whose
// "UINibTopLevelObjects" array holds views, each a dictionary with "class" ("UIView"), "frame"
// (an array of x, y, width and height in points), optional "autoresizingMask", "hidden" and
// "subviews" (an array of such views). Each instantiation makes new views. Contents that do not
// read so give no views and the reason. Main thread.
#include "Platform/UIKit/Views/UIView.h"

#include <memory>
#include <string>
#include <vector>

// The views of one instantiation: every view is owned here, the top-level ones in file order.
struct UINibObjects
{
    std::vector<std::unique_ptr<UIView>> views;
    std::vector<UIView*> topLevelObjects;
};

class UINib
{
  public:
    // The folder's "<name>.nib"; null when it has none or it cannot be read.
    static std::unique_ptr<UINib> NibWithName(const std::string& name, const std::string& folder);
    static std::unique_ptr<UINib> NibWithData(std::string data);

    // Null, with the reason, for contents that are no nib.
    std::unique_ptr<UINibObjects> InstantiateWithOwner(std::string& error) const;

  private:
    explicit UINib(std::string data) : m_Data(std::move(data)) {}
    std::string m_Data;
};
