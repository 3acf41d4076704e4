/*
 * Copies the store's description records into objects and reads an achievement's image only when
 * asked. The image name is kept from the record and joined to the store's folder at load time, so
 * the file is looked for beside the store's data.
 */
#include "Platform/GameKit/GKAchievementDescription.h"

GKAchievementDescription::GKAchievementDescription(const GameKitAchievementDescriptionRecord& record)
    : identifier(record.identifier), title(record.title), achievedDescription(record.achievedDescription),
      unachievedDescription(record.unachievedDescription), maximumPoints(record.maximumPoints), isHidden(record.hidden),
      m_Image(record.image)
{
}

void GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(LoadHandler handler)
{
    GameKit::Perform(
        [handler = std::move(handler)](GameKitStore& store)
        {
            if (const std::string* error = store.ErrorFor("loadAchievementDescriptions"))
            {
                const GKError failure{*error};
                return handler({}, &failure);
            }
            std::vector<GKAchievementDescription> descriptions;
            for (const GameKitAchievementDescriptionRecord& record : store.Data().achievementDescriptions)
                descriptions.emplace_back(record);
            handler(descriptions, nullptr);
        });
}

void GKAchievementDescription::loadImageWithCompletionHandler(ImageHandler handler) const
{
    // The name is copied and the object itself is not captured, so the description may be
    // destroyed before the load runs.
    GameKit::Perform(
        [imageName = m_Image, handler = std::move(handler)](GameKitStore& store)
        {
            std::shared_ptr<const GKPhoto> image;
            std::string error;
            // The first reason that applies is reported: the store's error, then a missing name,
            // then an unreadable file. The image is set only when none applies.
            if (const std::string* stored = store.ErrorFor("loadImage"))
                error = *stored;
            else if (imageName.empty())
                error = "The achievement has no image.";
            else if (!(image = GKPhotoFromFile(store.Folder() + "/" + imageName)))
                error = "The image '" + imageName + "' is not a PNG file.";
            GKPhotoComplete(store,
                            [image, error, handler]
                            {
                                // Built inside the callback so that the pointer given to the
                                // handler is valid while it runs.
                                const GKError failure{error};
                                handler(image, error.empty() ? nullptr : &failure);
                            });
        });
}
