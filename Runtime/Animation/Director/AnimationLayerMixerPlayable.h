#pragma once
// Stacks its inputs as layers, from input 0 upwards: each is blended over the layers below with
// its own weight, skeleton and body masks, and override or additive mode. Keeps each layer's
// last result, which the controller hands to pose playables for capture. Main thread, except
// evaluation, which runs where its output is evaluated.
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Vintral/SkeletonMask.h"

struct LayerSettings
{
    // The layer's own copy; null for no mask.
    vintral::SkeletonMask* skeletonMask = nullptr;
    vintral::HumanPoseMask humanMask = vintral::FullHumanPoseMask();
    float weight = 0.0f;
    uint8_t additive = 0;
};

class AnimationLayerMixerPlayable : public AnimationPlayable
{
  public:
    ~AnimationLayerMixerPlayable() override;

    void SetInputCount(int32_t count) override;
    void SetInputWeight(int32_t index, float weight) override;
    ScriptingClassPtr GetScriptClass() const override;
    void Destroy() override;
    bool ConnectInput(Playable* source, int32_t inputPort, int32_t sourceOutputPort) override;
    void EvaluateMotionPass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                            vintral::AnimationPoseBuffer& buffer) override;
    void EvaluatePosePass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                          AnimationPoseBufferRef& bufferRef) override;
    void GatherClipStates(dynamic_array<ClipState>& list, float weight) override;
    void Bind(const AnimationEvalConstants& constants) override;
    void Unbind() override;

    // Null past the layer count.
    LayerSettings* GetLayer(int32_t index);
    // Keeps one LayerSettings per input; a change of count marks the bindings dirty.
    void SyncLayers();
    // Layer operations past the layer count do nothing.
    void SetLayerWeight(int32_t index, float weight);
    float GetLayerWeight(int32_t index) const;
    void SetLayerAdditive(int32_t index, bool additive);
    // Copies the skeleton mask (null for none).
    void SetLayerMask(int32_t index, const vintral::HumanPoseMask& humanMask,
                      const vintral::SkeletonMask* skeletonMask);

    dynamic_array<vintral::AnimationPoseBuffer*> layerBuffers{kMemDynamicArray};
    vintral::ValueFlagArray** layerValueMasks = nullptr;
    uint32_t boundLayerCount = 0;
    uint8_t* layerRootMotion = nullptr;
    dynamic_array<LayerSettings> layers{kMemDynamicArray};

  private:
    template <class Pass> void EvaluateLayers(const Pass& pass, vintral::AnimationPoseBuffer& buffer);
    void FreeLayerBuffers();
    void FreeSkeletonMasks();
};
