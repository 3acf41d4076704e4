#pragma once
// An achievement as the game defines it: texts, points and an image. Loads complete on the
// GameKit layer's thread; images on the main run loop (GKPhoto.h).
#include "Platform/GameKit/GKPhoto.h"
#include "Platform/GameKit/GameKitFramework.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GKAchievementDescription
{
  public:
    GKAchievementDescription() = default;
    explicit GKAchievementDescription(const GameKitAchievementDescriptionRecord& record);

    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    int32_t maximumPoints = 0;
    bool isHidden = false;

    using LoadHandler =
        std::function<void(const std::vector<GKAchievementDescription>& descriptions, const GKError* error)>;
    // The error the store gives "loadAchievementDescriptions", or the store's descriptions.
    static void loadAchievementDescriptionsWithCompletionHandler(LoadHandler handler);

    // The image, or an error when there is none or it is no PNG ("loadImage" in the store's
    // errors fails every load).
    using ImageHandler = std::function<void(std::shared_ptr<const GKPhoto> image, const GKError* error)>;
    void loadImageWithCompletionHandler(ImageHandler handler) const;

  private:
    std::string m_Image;
};
