#pragma once
// How the landscape-right captured image shows in a view of an interface orientation: the turn
// from image to view axes and the aspect-fill scale of each view axis (1 on the axis the image
// fits, above 1 on the one it overflows and is cropped on). The projection and the display
// transform are both made of it, so they agree. Any thread.
#include "Platform/CoreGraphics/CGGeometry.h"

#include <cstdint>

struct ARImageToView
{
    // View normalised device x, y (y up) from the image's: ndc[row][column].
    double ndc[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// Orientations outside 1-4 are taken as 3; an empty image or viewport is not scaled.
ARImageToView ARImageToViewMap(int64_t orientation, const CGSize& imageSize, const CGSize& viewportSize);
