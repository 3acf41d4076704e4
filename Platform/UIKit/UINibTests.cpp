/*
 * Instantiates nibs written as XML text and checks the resulting trees and the reasons for
 * refusals. The helpers of UINibTestText.h wrap frame numbers and extra keys into views and a nib,
 * so a case spells out little more than the part it tests. No file is read: the text goes in
 * through NibWithData.
 */
#include "Platform/UIKit/UINib.h"

#include "Platform/UIKit/UINibTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(UINib, AnInstantiationMakesTheViewTreeEachTime)
{
    // Two top-level views, the first with one hidden subview, give three owned views but two
    // top-level ones. The first width is a real among integers, to cover both number kinds.
    const std::string nib = NibText(
        NibViewText(
            "<integer>0</integer><integer>0</integer><real>375</real><integer>667</integer>",
            "<key>autoresizingMask</key><integer>18</integer><key>subviews</key><array>" +
                NibViewText("<integer>10</integer><integer>20</integer><integer>100</integer><integer>50</integer>",
                            "<key>hidden</key><true/>") +
                "</array>") +
        NibViewText("<integer>1</integer><integer>2</integer><integer>3</integer><integer>4</integer>"));
    const std::unique_ptr<UINib> file = UINib::NibWithData(nib);
    std::string error;
    const std::unique_ptr<UINibObjects> first = file->InstantiateWithOwner(error);
    ASSERT_NE(first, nullptr) << error;
    ASSERT_EQ(first->topLevelObjects.size(), 2u);
    EXPECT_EQ(first->views.size(), 3u);
    const UIView& top = *first->topLevelObjects[0];
    EXPECT_EQ(top.GetFrame(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(top.autoresizingMask, 18u);
    ASSERT_EQ(top.GetSubviews().size(), 1u);
    EXPECT_EQ(top.GetSubviews()[0]->GetFrame(), CGRectMake(10, 20, 100, 50));
    EXPECT_TRUE(top.GetSubviews()[0]->hidden);
    EXPECT_EQ(first->topLevelObjects[1]->GetSuperview(), nullptr);
    // The first set is still alive here, so its addresses cannot be reused and a different pointer
    // proves a new view.
    const std::unique_ptr<UINibObjects> second = file->InstantiateWithOwner(error);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->topLevelObjects[0], first->topLevelObjects[0]) << "new views";
}

TEST(UINib, ContentsThatAreNoNibGiveNoViewsAndTheReason)
{
    const char* const frame = "<integer>0</integer><integer>0</integer><integer>1</integer><integer>1</integer>";
    // The cases follow the order of the checks: root list, class, frame, subviews. The "UIButton"
    // view has no frame either, yet the class is reported because it is checked first. The bad
    // frames have three numbers, a width of -1, and a string among the numbers.
    struct Case
    {
        std::string contents;
        const char* reason;
    } const cases[] = {
        {"not a property list", "no property list with an array \"UINibTopLevelObjects\""},
        {PlistText("<dict><key>UINibTopLevelObjects</key><string>x</string></dict>"),
         "no property list with an array \"UINibTopLevelObjects\""},
        {NibText("<dict><key>frame</key><array/></dict>"), "a view without a class"},
        {NibText("<dict><key>class</key><string>UIButton</string></dict>"), "unknown class \"UIButton\""},
        {NibText(NibViewText("<integer>0</integer><integer>0</integer><integer>1</integer>")),
         "a view without a frame of four finite numbers, its size not negative"},
        {NibText(NibViewText("<integer>0</integer><integer>0</integer><integer>-1</integer><integer>1</integer>")),
         "a view without a frame of four finite numbers, its size not negative"},
        {NibText(NibViewText("<integer>0</integer><integer>0</integer><string>1</string><integer>1</integer>")),
         "a view without a frame of four finite numbers, its size not negative"},
        {NibText(NibViewText(frame, "<key>subviews</key><dict/>")), "subviews that are no array"},
        {NibText(NibViewText(frame, "<key>subviews</key><array><integer>1</integer></array>")),
         "a view without a class"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        // NibWithData does not parse, so even bad contents give a UINib, and the failure shows
        // only on instantiation.
        EXPECT_EQ(UINib::NibWithData(c.contents)->InstantiateWithOwner(error), nullptr) << c.contents;
        EXPECT_EQ(error, c.reason) << c.contents;
    }
}

} // namespace
