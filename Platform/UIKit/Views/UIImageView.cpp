/*
 * Sizes the base view from the image before moving it into the member.
 */
#include "Platform/UIKit/Views/UIImageView.h"

UIImageView::UIImageView(std::shared_ptr<const UIImage> image)
    : UIView(image != nullptr ? CGRect{{0.0, 0.0}, image->Size()} : CGRect()), m_Image(std::move(image))
{
}
