/*
 * Maps the captured image's axes to the view's, then scales the image until it covers the whole
 * viewport.
 */
#include "Platform/ARKit/ARImageOrientation.h"

#include <algorithm>

ARImageToView ARImageToViewMap(int64_t orientation, const CGSize& imageSize, const CGSize& viewportSize)
{
    ARImageToView map;
    bool turned = false;
    switch (orientation)
    {
    case 1:
        map.ndc[0][0] = 0.0, map.ndc[0][1] = 1.0, map.ndc[1][0] = -1.0, map.ndc[1][1] = 0.0;
        turned = true;
        break;
    case 2:
        map.ndc[0][0] = 0.0, map.ndc[0][1] = -1.0, map.ndc[1][0] = 1.0, map.ndc[1][1] = 0.0;
        turned = true;
        break;
    case 4: map.ndc[0][0] = -1.0, map.ndc[1][1] = -1.0; break;
    default: break;
    }
    // A quarter turn swaps the sides: a 1920x1440 image counts as 1440x1920 from here.
    const double width = turned ? imageSize.height : imageSize.width;
    const double height = turned ? imageSize.width : imageSize.height;
    if (!(width > 0.0 && height > 0.0 && viewportSize.width > 0.0 && viewportSize.height > 0.0))
        return map;
    // The larger ratio covers both axes: 1440x1920 in 1000x2000 takes max(0.694, 1.042), so scaleX
    // is 1.5 and scaleY 1.
    const double scale = std::max(viewportSize.width / width, viewportSize.height / height);
    map.scaleX = width * scale / viewportSize.width;
    map.scaleY = height * scale / viewportSize.height;
    return map;
}
