/*
 * Writes a small compiled storyboard into a temporary folder and instantiates views from it by
 * identifier. One identifier leads to a good nib, and the others each fail at a different step.
 * The refusals are matched on their exact text, which tells which check stopped them.
 */
#include "Platform/UIKit/UIStoryboard.h"

#include "Platform/UIKit/UINibTestText.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
TEST(UIStoryboard, AControllersViewComesFromTheNibItsIdentifierNames)
{
    ScopedTemporaryDirectory bundle;
    const std::filesystem::path folder = std::filesystem::path(bundle.Path()) / "LaunchScreen.storyboardc";
    std::filesystem::create_directory(folder);
    WriteNibTestFile(folder / "Info.plist", PlistText("<dict><key>UIViewControllerIdentifiersToNibNames</key><dict>"
                                                      "<key>vorunSplashStoryboard</key><string>splash-view</string>"
                                                      "<key>escaping</key><string>../outside</string>"
                                                      "<key>missing</key><string>absent</string>"
                                                      "<key>empty</key><string>empty</string>"
                                                      "</dict></dict>"));
    WriteNibTestFile(
        folder / "splash-view.nib",
        NibText(NibViewText("<integer>0</integer><integer>0</integer><integer>320</integer><integer>480</integer>")));
    // This nib reads, but its top-level array is empty, so the refusal comes from the storyboard
    // and not from UINib.
    WriteNibTestFile(folder / "empty.nib", NibText(""));
    // A good nib that really exists, one level above the storyboard. Without the name check
    // "../outside" would open it, so the case proves that the name is refused, not that a file is
    // missing.
    WriteNibTestFile(std::filesystem::path(bundle.Path()) / "outside.nib",
                     NibText(NibViewText("<integer>0</integer><integer>0</integer>"
                                         "<integer>1</integer><integer>1</integer>")));
    EXPECT_EQ(UIStoryboard::StoryboardWithName("Main", bundle.Path()), nullptr) << "no such storyboard";
    const std::unique_ptr<UIStoryboard> storyboard = UIStoryboard::StoryboardWithName("LaunchScreen", bundle.Path());
    ASSERT_NE(storyboard, nullptr);
    EXPECT_TRUE(storyboard->HasViewControllerWithIdentifier("vorunSplashStoryboard"));
    std::string error;
    const std::unique_ptr<UINibObjects> view =
        storyboard->InstantiateViewWithIdentifier("vorunSplashStoryboard", error);
    ASSERT_NE(view, nullptr) << error;
    EXPECT_EQ(view->topLevelObjects[0]->GetBounds().size, (CGSize{320, 480}));
    // The refusals in order: the lookup of the identifier, the check of the nib name, the opening
    // of the file, the check for a view. The error string is shared with the call above, and each
    // refusal overwrites it.
    struct Case
    {
        const char* identifier;
        const char* reason;
    } const refused[] = {
        {"other", "no view controller with identifier \"other\""},
        {"escaping", "the nib name \"../outside\" is no file name"},
        {"missing", "no nib \"absent\""},
        {"empty", "the nib \"empty\" holds no view"},
    };
    for (const Case& c : refused)
    {
        EXPECT_EQ(storyboard->InstantiateViewWithIdentifier(c.identifier, error), nullptr) << c.identifier;
        EXPECT_EQ(error, c.reason);
    }
}
} // namespace
