/*
 * Builds view trees from property list bytes. NibWithName reads a file and hands its bytes to
 * NibWithData, which only stores them; parsing happens in InstantiateWithOwner, anew on each call.
 * That method runs ReadView on the top-level entries, and ReadView calls itself for subviews. The
 * views of all levels are owned in one flat list, and the top-level list holds plain pointers into
 * it. The first bad entry drops the whole result, with the reason in error.
 */
#include "Platform/UIKit/UINib.h"

#include "Platform/Foundation/NSPropertyList.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
// Accepts both number kinds, so a frame may mix integers and reals; a string such as "1" is
// refused, not converted.
bool ReadNumber(const NSPropertyList& value, double& number)
{
    if (value.GetKind() == NSPropertyList::Kind::Integer)
        number = static_cast<double>(value.IntegerValue());
    else if (value.GetKind() == NSPropertyList::Kind::Real)
        number = value.RealValue();
    else
        return false;
    return true;
}

// The view of the dictionary and its subviews, parents before children; false with the reason.
bool ReadView(const NSPropertyList& description, UINibObjects& objects, UIView*& made, std::string& error)
{
    const NSPropertyList* className = description.Find("class");
    if (description.GetKind() != NSPropertyList::Kind::Dictionary || className == nullptr ||
        className->GetKind() != NSPropertyList::Kind::String)
    {
        error = "a view without a class";
        return false;
    }
    if (className->StringValue() != "UIView")
    {
        error = "unknown class \"" + className->StringValue() + "\"";
        return false;
    }
    const NSPropertyList* frame = description.Find("frame");
    double numbers[4] = {};
    // The count is checked before At is called, and the loop stops at the first bad number. Only
    // indexes 2 and 3, the width and height, must not be negative; a negative origin is allowed.
    bool frameRead = frame != nullptr && frame->GetKind() == NSPropertyList::Kind::Array && frame->Count() == 4;
    for (size_t i = 0; frameRead && i < 4; ++i)
        frameRead = ReadNumber(frame->At(i), numbers[i]) && std::isfinite(numbers[i]) && (i < 2 || numbers[i] >= 0.0);
    if (!frameRead)
    {
        error = "a view without a frame of four finite numbers, its size not negative";
        return false;
    }
    auto view = std::make_unique<UIView>(CGRectMake(numbers[0], numbers[1], numbers[2], numbers[3]));
    // Only the low six bits are kept: 18 stays 18, and 82 becomes 18.
    if (const NSPropertyList* mask = description.Find("autoresizingMask"))
        view->autoresizingMask = static_cast<uint32_t>(mask->IntegerValue()) & 63u;
    view->hidden = PropertyListBool(&description, "hidden");
    // The plain pointer is taken before the move. It stays valid as the list grows, since growth
    // moves the owning pointers and not the views.
    made = view.get();
    objects.views.push_back(std::move(view));
    const NSPropertyList* subviews = description.Find("subviews");
    if (subviews == nullptr)
        return true;
    if (subviews->GetKind() != NSPropertyList::Kind::Array)
    {
        error = "subviews that are no array";
        return false;
    }
    for (size_t i = 0; i < subviews->Count(); ++i)
    {
        UIView* subview = nullptr;
        if (!ReadView(subviews->At(i), objects, subview, error))
            return false;
        made->AddSubview(subview);
    }
    return true;
}
} // namespace

std::unique_ptr<UINib> UINib::NibWithName(const std::string& name, const std::string& folder)
{
    std::ifstream file(folder + "/" + name + ".nib", std::ios::binary);
    if (!file)
        return nullptr;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        return nullptr;
    return NibWithData(bytes.str());
}

std::unique_ptr<UINib> UINib::NibWithData(std::string data)
{
    return std::unique_ptr<UINib>(new UINib(std::move(data)));
}

std::unique_ptr<UINibObjects> UINib::InstantiateWithOwner(std::string& error) const
{
    const std::unique_ptr<NSPropertyList> root = NSPropertyList::FromData(m_Data);
    const NSPropertyList* topLevel = root != nullptr ? root->Find("UINibTopLevelObjects") : nullptr;
    if (topLevel == nullptr || topLevel->GetKind() != NSPropertyList::Kind::Array)
    {
        error = "no property list with an array \"UINibTopLevelObjects\"";
        return nullptr;
    }
    auto objects = std::make_unique<UINibObjects>();
    for (size_t i = 0; i < topLevel->Count(); ++i)
    {
        UIView* view = nullptr;
        if (!ReadView(topLevel->At(i), *objects, view, error))
            return nullptr;
        objects->topLevelObjects.push_back(view);
    }
    return objects;
}
