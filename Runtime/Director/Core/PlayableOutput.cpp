/*
 * Gives outputs their default behaviour and keeps the source as a versioned handle, which is
 * resolved again on each read instead of being held as a pointer.
 */
#include "Runtime/Director/Core/PlayableOutput.h"

#include "Runtime/Director/Core/HandleNodePool.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Scripting/CachedScriptingClasses.h"

PlayableOutput::PlayableOutput(int32_t nameHash_, PlayableGraph* graph_) : graph(graph_), nameHash(nameHash_) {}

PlayableOutput::~PlayableOutput()
{
    // The node pointer starts as null, so an output may be destroyed without having one to give
    // back.
    if (handleNode != nullptr)
        ReleaseHandleNode(HandleNodePoolKind::Outputs, handleNode);
    userData.Release();
}

void PlayableOutput::OnDestroy() {}

ScriptingClassPtr PlayableOutput::GetScriptClass() const
{
    return CachedScriptingClasses::VorunEngine_Playables_PlayableOutput.klass;
}

bool PlayableOutput::IsOfClass(ScriptingClassPtr klass) const { return klass == GetScriptClass(); }

bool PlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (playable == nullptr)
    {
        // Clearing the source skips the kind check and leaves needsEvaluate as it was.
        sourcePlayable = kNullPlayableHandle;
        return true;
    }
    if (playable->kind != kPlayableKindAny && playable->kind != GetAcceptedKind())
        return false;
    // Set only once the playable is accepted; a refusal changes neither this flag nor the current
    // source.
    needsEvaluate = true;
    sourcePlayable = playable->GetHandle();
    return true;
}

void PlayableOutput::OnTargetDestroyed(void*) {}

void PlayableOutput::SetSourceOutputPort(int32_t port) { sourceOutputPort = port; }

void PlayableOutput::PrepareOutputFrame(PlayableFrameData&) {}

HPlayableOutput PlayableOutput::GetHandle()
{
    HandleNode* node = TakeHandleNode(HandleNodePoolKind::Outputs, handleNode, this);
    return {node, static_cast<uint32_t>(node->version)};
}

Playable* PlayableOutput::GetSourcePlayable() const
{
    Playable* playable = sourcePlayable.Resolve();
    // A destroyed playable still resolves until it is purged, so the flag is tested too.
    return playable != nullptr && !playable->HasFlag(kPlayableDestroyed) ? playable : nullptr;
}
