#pragma once
// An image and the view that shows it. An image is RGBA pixels, top row first, at a scale (pixels
// per point); the view shows its image scaled into its bounds and, made with one, takes the
// image's size in points. Main thread.
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>
#include <memory>
#include <vector>

struct UIImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    double scale = 1.0;
    std::vector<uint8_t> pixels;

    CGSize Size() const { return {width / scale, height / scale}; }
};

class UIImageView : public UIView
{
  public:
    explicit UIImageView(std::shared_ptr<const UIImage> image);

    const UIImage* GetImage() const { return m_Image.get(); }
    // Null shows nothing.
    void SetImage(std::shared_ptr<const UIImage> image) { m_Image = std::move(image); }

  private:
    std::shared_ptr<const UIImage> m_Image;
};
