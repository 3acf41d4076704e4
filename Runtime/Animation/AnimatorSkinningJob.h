#pragma once
// The animation module's skinning job. The module sets the pointer when it starts; without the
// module it stays null and skinned renderers without bones cannot follow an animator.
struct AnimatorSkinningJobData;

using AnimatorSkinningJobFunction = void (*)(void* record);

// Consumes one AnimatorSkinningJobData: world matrices of the mapped skeleton transforms, or
// skin matrices, into the record's output. A record marked release-after-run is freed by the job.
extern AnimatorSkinningJobFunction AnimatorSkinningJob;
