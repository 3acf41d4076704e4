#pragma once
// The readable blocks of the animation assets in a dump, in the form the writer reads: a clip's
// "clip" (sample rate, loop flag, curves in the order of its bindings, events), an avatar's
// "avatar" (its bones by path with their default pose) and a controller's "controller"
// (parameters, layers, states, transitions), taken from the dumped fields and the names of the
// assets' tables of strings. Nothing is added for an object whose fields do not have that form
// (an id without a name, a state that plays a blend tree).
#include <rapidjson/document.h>

// Adds the block for an AnimationClip, Avatar or AnimatorController to object, beside its
// "fields"; other classes are left alone.
void AddReadableAnimationBlock(const char* className, rapidjson::Value& object,
                               rapidjson::Document::AllocatorType& allocator);
