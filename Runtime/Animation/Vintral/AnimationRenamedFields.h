#pragma once
// The former field names of the animation formats, for the checked read of older data: the
// animation module's start-up calls it once.
namespace vintral
{
void RegisterAnimationRenamedFields();
} // namespace vintral
