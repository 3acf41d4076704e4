/*
 * Lends a material block's keywords to the caller's pass context for one pass application and
 * hands back the chosen variants through an optional array.
 */
#include "Runtime/Shaders/Material/MaterialPassApplication.h"

#include "Runtime/Shaders/Material/SharedMaterialData.h"

int32_t ApplyPassWithMaterialKeywords(const SharedMaterialData& block, ShaderPassContext& passContext, Shader* shader,
                                      Qarn::Pass& pass, int32_t passIndex,
                                      Qarn::SubProgram* output[Qarn::kPassStageCount], GrabTextureMap* grabs)
{
    // The set is copied before Merge changes it, and the destructor puts it back on return and on
    // unwinding alike.
    struct KeywordRestore
    {
        ShaderPassContext& context;
        ShaderKeywordSet saved;
        ~KeywordRestore() { context.keywords = saved; }
    } restore{passContext, passContext.keywords};
    passContext.keywords.Merge(block.keywords);
    // Starts zeroed, so a stage that ApplyPass leaves alone reaches the caller as null instead of
    // keeping what output held before.
    Qarn::SubProgram* chosen[Qarn::kPassStageCount] = {};
    const int32_t result = pass.ApplyPass(static_cast<int32_t>(block.stateHash), &block.properties, passContext, shader,
                                          passIndex, chosen, nullptr, grabs);
    if (output != nullptr)
    {
        for (int32_t stage = 0; stage < Qarn::kPassStageCount; ++stage)
            output[stage] = chosen[stage];
    }
    return result;
}
