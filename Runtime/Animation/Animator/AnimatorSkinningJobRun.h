#pragma once
// The animation module's skinning job, published as AnimatorSkinningJob while the module runs.
// Job thread, scheduled after the Animator's fence.

// Consumes one AnimatorSkinningJobData: asks its Animator for the skeleton pose, writes the
// matrices and frees the temporary pose; a record marked release-after-run drops its mesh
// reference and is freed.
void RunAnimatorSkinningJob(void* record);
