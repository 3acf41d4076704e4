#pragma once
// Animator controllers in descriptions: an object of class "AnimatorController" may carry a
// "controller" object {"parameters": [...], "layers": [...]}. Parameters are {"name", "type"
// ("float", "int", "bool" or "trigger"), "default"}; each layer {"name", "weight", "defaultState",
// "states": [...]} gets its own state machine; a state {"name", "clip" (an index into the
// controller's m_AnimationClips, which "fields" lists), "speed", "loop", "writeDefaults",
// "transitions": [...], "behaviours": [indices into the controller's m_StateMachineBehaviours]};
// a transition {"to": STATE, "conditions": [{"parameter", "mode" ("if",
// "ifNot", "greater", "less", "equals", "notEqual"), "threshold"}], "exitTime", "duration",
// "offset", "fixedDuration"}. The writer builds the controller constant in one reserved block, its
// ids the CRC-32 of the names (states also of "Layer.State"), the table of strings of those ids,
// and the behaviours' ranges by state. Main thread; AnimatorController must be registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

class AnimatorController;

// Fills controller from the description; false with a message that names the JSON key.
bool ReadDescribedAnimatorController(const rapidjson::Value& description, AnimatorController& controller,
                                     std::string& error);

bool BuildDescribedAnimatorController(const rapidjson::Value& description, std::vector<uint8_t>& bytes,
                                      std::string& error);

void RegisterAnimatorControllerDescriptions(DataConverterRegistry& registry);
