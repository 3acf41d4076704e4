/*
 * Defines the skinning job pointer, null until InitializeAnimationModule sets it.
 */
#include "Runtime/Animation/AnimatorSkinningJob.h"

AnimatorSkinningJobFunction AnimatorSkinningJob = nullptr;
