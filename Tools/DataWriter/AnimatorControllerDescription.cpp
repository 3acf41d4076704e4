/*
 * Turns a JSON description into an animator controller in two stages. The Read functions check the
 * description and gather it into plain Described structs, and the first problem ends the read with
 * a message. The Build functions then copy those structs into blob records taken from one
 * allocator; they report no errors, so what they rely on must be refused while reading. Parameters
 * are read before layers, and a layer's states before its transitions, because the later step
 * looks names up in the earlier one. Blob ids, string table and behaviour ranges agree because one
 * hash function makes them all.
 */
#include "Tools/DataWriter/AnimatorControllerDescription.h"

#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/AnimationDescriptionValues.h"

#include <algorithm>
#include <map>

using namespace animation_description;

namespace
{
using JsonValue = rapidjson::Value;

struct DescribedParameter
{
    std::string name;
    // A vintral value type constant from the table in ReadParameters. BuildValues picks the
    // default array by it.
    uint32_t type;
    // Holds the default of every type: a bool or trigger as 0 or 1, an int converted to float.
    // Stays 0 when the description gives none.
    float value = 0.0f;
};

struct DescribedCondition
{
    // A number from kModes in ReadConditions, written to the blob unchanged.
    uint32_t mode;
    // The hash of the parameter's name, not its position in the parameter list.
    uint32_t parameter;
    float threshold = 0.0f;
};

struct DescribedTransition
{
    // Index of the target in the same layer's states, so a transition cannot lead into another
    // layer.
    uint32_t destination;
    std::vector<DescribedCondition> conditions;
    // Reaches the blob even when none was described; hasExitTime tells the two cases apart.
    float exitTime = 0.9f;
    bool hasExitTime = false;
    float duration = 0.0f;
    float offset = 0.0f;
    bool fixedDuration = false;
};

struct DescribedState
{
    std::string name;
    // Index into the controller's clips; -1 means the state has no motion.
    int32_t clip = -1;
    float speed = 1.0f;
    // A float parameter whose value multiplies the speed; none when empty.
    std::string speedParameter;
    bool loop = false;
    bool writeDefaults = true;
    std::vector<DescribedTransition> transitions;
    // Indices into the controller's m_StateMachineBehaviours.
    std::vector<uint32_t> behaviours;
};

struct DescribedLayer
{
    std::string name;
    float weight = 1.0f;
    // Stays at the first state when the description names none.
    uint32_t defaultState = 0;
    // The order is part of the data: destinations and defaultState are indices into this list, and
    // BuildStateMachine keeps the same order in the blob.
    std::vector<DescribedState> states;
    // The transform paths the layer affects; empty for all.
    std::vector<std::string> mask;
    // The layer runs the inverse kinematics pass.
    bool ikPass = true;
};

struct DescribedController
{
    std::vector<DescribedParameter> parameters;
    std::vector<DescribedLayer> layers;
};

// The one source of name ids. A condition finds its parameter, and a behaviour range its state,
// only because both sides hash the same text here, so a change must apply to all callers at once.
uint32_t ControllerNameHash(const std::string& text) { return CRC32(text.data(), text.size()); }

// Fills out.parameters, which ReadConditions and ReadLayer later search by name. A missing list is
// accepted and leaves the controller without parameters.
bool ReadParameters(const JsonValue& description, DescribedController& out, std::string& error)
{
    const JsonValue* list = nullptr;
    if (!ReadArray(description, "parameters", "", false, list, error))
        return false;
    for (rapidjson::SizeType i = 0; list != nullptr && i < list->Size(); ++i)
    {
        const JsonValue& entry = (*list)[i];
        const std::string at = "parameters[" + std::to_string(i) + "]";
        if (!entry.IsObject())
            return Fail(error, at, "expected an object");
        DescribedParameter parameter;
        std::string type;
        if (!OnlyKeys(entry, at, {"name", "type", "default"}, error) ||
            !ReadString(entry, "name", at, true, parameter.name, error) ||
            !ReadString(entry, "type", at, true, type, error))
            return false;
        static const std::map<std::string, uint32_t> kTypes = {{"float", vintral::kFloatType},
                                                               {"int", vintral::kIntType},
                                                               {"bool", vintral::kBoolType},
                                                               {"trigger", vintral::kTriggerType}};
        const auto found = kTypes.find(type);
        if (found == kTypes.end())
            return Fail(error, at + ".type", "expected \"float\", \"int\", \"bool\" or \"trigger\"");
        parameter.type = found->second;
        // The JSON type must fit the declared one: a float takes 1 as well as 1.5, but an int
        // refuses 1.5, and a bool refuses 1 because only true and false count.
        if (entry.HasMember("default"))
        {
            const JsonValue& value = entry["default"];
            if (value.IsBool() && (parameter.type == vintral::kBoolType || parameter.type == vintral::kTriggerType))
                parameter.value = value.GetBool() ? 1.0f : 0.0f;
            else if (value.IsNumber() && parameter.type == vintral::kFloatType)
                parameter.value = value.GetFloat();
            else if (value.IsInt() && parameter.type == vintral::kIntType)
                parameter.value = float(value.GetInt());
            else
                return Fail(error, at + ".default", "expected a value of the parameter's type");
        }
        // Names must be unique because the name's hash becomes the parameter's id. The new entry
        // is not in the list yet, so it is never compared with itself.
        for (const DescribedParameter& earlier : out.parameters)
            if (earlier.name == parameter.name)
                return Fail(error, at + ".name", "\"" + parameter.name + "\" is described twice");
        out.parameters.push_back(parameter);
    }
    return true;
}

// Appends the conditions of one transition, with each parameter name already replaced by its hash.
// The controller's parameters must be complete by now. A transition without conditions is valid
// and keeps an empty list.
bool ReadConditions(const JsonValue& entry, const std::string& at, const DescribedController& controller,
                    DescribedTransition& transition, std::string& error)
{
    const JsonValue* list = nullptr;
    if (!ReadArray(entry, "conditions", at, false, list, error))
        return false;
    // The numbers go straight into m_ConditionMode and are not consecutive: 5 has no name here, so
    // "equals" is 6 and not 5.
    static const std::map<std::string, uint32_t> kModes = {{"if", 1},   {"ifNot", 2},  {"greater", 3},
                                                           {"less", 4}, {"equals", 6}, {"notEqual", 7}};
    for (rapidjson::SizeType i = 0; list != nullptr && i < list->Size(); ++i)
    {
        const JsonValue& item = (*list)[i];
        const std::string itemAt = at + ".conditions[" + std::to_string(i) + "]";
        if (!item.IsObject())
            return Fail(error, itemAt, "expected an object");
        std::string parameter, mode;
        DescribedCondition condition;
        if (!OnlyKeys(item, itemAt, {"parameter", "mode", "threshold"}, error) ||
            !ReadString(item, "parameter", itemAt, true, parameter, error) ||
            !ReadString(item, "mode", itemAt, true, mode, error) ||
            (item.HasMember("threshold") && !ReadNumbers(item, "threshold", itemAt, 1, &condition.threshold, error)))
            return false;
        // The name is checked before it is hashed, since afterwards a misspelt parameter would be
        // just another number that matches no value.
        bool declared = false;
        for (const DescribedParameter& known : controller.parameters)
            declared = declared || known.name == parameter;
        if (!declared)
            return Fail(error, itemAt + ".parameter", "\"" + parameter + "\" is not a parameter of the controller");
        const auto found = kModes.find(mode);
        if (found == kModes.end())
            return Fail(error, itemAt + ".mode",
                        "expected \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\"");
        condition.mode = found->second;
        condition.parameter = ControllerNameHash(parameter);
        transition.conditions.push_back(condition);
    }
    return true;
}

// Returns the position of the named state or -1. A plain search from the front is enough because
// ReadLayer refuses a second state of the same name.
int32_t StateIndex(const DescribedLayer& layer, const std::string& name)
{
    for (size_t s = 0; s < layer.states.size(); ++s)
        if (layer.states[s].name == name)
            return int32_t(s);
    return -1;
}

bool ReadTransitions(const JsonValue& entry, const std::string& at, const DescribedController& controller,
                     const DescribedLayer& layer, DescribedState& state, std::string& error)
{
    const JsonValue* list = nullptr;
    if (!ReadArray(entry, "transitions", at, false, list, error))
        return false;
    for (rapidjson::SizeType i = 0; list != nullptr && i < list->Size(); ++i)
    {
        const JsonValue& item = (*list)[i];
        const std::string itemAt = at + ".transitions[" + std::to_string(i) + "]";
        if (!item.IsObject())
            return Fail(error, itemAt, "expected an object");
        DescribedTransition transition;
        std::string to;
        if (!OnlyKeys(item, itemAt, {"to", "conditions", "exitTime", "duration", "offset", "fixedDuration"}, error) ||
            !ReadString(item, "to", itemAt, true, to, error) ||
            (item.HasMember("exitTime") && !ReadNumbers(item, "exitTime", itemAt, 1, &transition.exitTime, error)) ||
            (item.HasMember("duration") && !ReadNumbers(item, "duration", itemAt, 1, &transition.duration, error)) ||
            (item.HasMember("offset") && !ReadNumbers(item, "offset", itemAt, 1, &transition.offset, error)) ||
            !ReadBool(item, "fixedDuration", itemAt, transition.fixedDuration, error) ||
            !ReadConditions(item, itemAt, controller, transition, error))
            return false;
        // The key's presence is the switch: "exitTime": 0 still turns the exit time on, while
        // leaving the key out keeps 0.9 in the field with the flag off.
        transition.hasExitTime = item.HasMember("exitTime");
        // A state may name itself and then gets its own index. An unknown name gives -1, which
        // must be refused before the cast, as it would become 4294967295.
        const int32_t destination = StateIndex(layer, to);
        if (destination < 0)
            return Fail(error, itemAt + ".to", "\"" + to + "\" is not a state of the layer");
        transition.destination = uint32_t(destination);
        state.transitions.push_back(std::move(transition));
    }
    return true;
}

// Collects the behaviour indices in the order listed, which BehavioursOf keeps. Negative numbers
// and fractions fail the IsUint test.
bool ReadBehaviours(const JsonValue& entry, const std::string& at, DescribedState& state, std::string& error)
{
    const JsonValue* list = nullptr;
    if (!ReadArray(entry, "behaviours", at, false, list, error))
        return false;
    for (rapidjson::SizeType i = 0; list != nullptr && i < list->Size(); ++i)
    {
        if (!(*list)[i].IsUint())
            return Fail(error, at + ".behaviours[" + std::to_string(i) + "]",
                        "expected an index into the controller's behaviours");
        state.behaviours.push_back((*list)[i].GetUint());
    }
    return true;
}

// Reads one layer in two passes over its states: the first makes every state, the second adds the
// transitions. The default state is resolved last, when all names are in place.
bool ReadLayer(const JsonValue& entry, const std::string& at, const DescribedController& controller,
               DescribedLayer& layer, std::string& error)
{
    if (!entry.IsObject())
        return Fail(error, at, "expected an object");
    std::string defaultState;
    const JsonValue* states = nullptr;
    const JsonValue* mask = nullptr;
    if (!OnlyKeys(entry, at, {"name", "weight", "defaultState", "states", "mask", "ikPass"}, error) ||
        !ReadString(entry, "name", at, true, layer.name, error) ||
        !ReadBool(entry, "ikPass", at, layer.ikPass, error) ||
        (entry.HasMember("weight") && !ReadNumbers(entry, "weight", at, 1, &layer.weight, error)) ||
        !ReadString(entry, "defaultState", at, false, defaultState, error) ||
        !ReadArray(entry, "states", at, true, states, error) || !ReadArray(entry, "mask", at, false, mask, error))
        return false;
    // The mask is optional, so its pointer may still be null here; states is read as required and
    // is used below without that test.
    for (rapidjson::SizeType m = 0; mask != nullptr && m < mask->Size(); ++m)
    {
        if (!(*mask)[m].IsString())
            return Fail(error, at + ".mask[" + std::to_string(m) + "]", "expected a transform path");
        layer.mask.emplace_back((*mask)[m].GetString(), (*mask)[m].GetStringLength());
    }
    // The names first, so transitions may lead to states listed after them.
    for (rapidjson::SizeType s = 0; s < states->Size(); ++s)
    {
        const JsonValue& item = (*states)[s];
        const std::string itemAt = at + ".states[" + std::to_string(s) + "]";
        if (!item.IsObject())
            return Fail(error, itemAt, "expected an object");
        DescribedState state;
        if (!OnlyKeys(item, itemAt,
                      {"name", "clip", "speed", "speedParameter", "loop", "writeDefaults", "transitions", "behaviours"},
                      error) ||
            !ReadString(item, "name", itemAt, true, state.name, error) ||
            !ReadInt(item, "clip", itemAt, state.clip, error) ||
            (item.HasMember("speed") && !ReadNumbers(item, "speed", itemAt, 1, &state.speed, error)) ||
            !ReadString(item, "speedParameter", itemAt, false, state.speedParameter, error) ||
            !ReadBool(item, "loop", itemAt, state.loop, error) ||
            !ReadBool(item, "writeDefaults", itemAt, state.writeDefaults, error) ||
            !ReadBehaviours(item, itemAt, state, error))
            return false;
        // An absent clip stays at -1, which passes, so -1 may also be written out. BuildState
        // treats it as a state without a blend tree.
        if (state.clip < -1)
            return Fail(error, itemAt + ".clip", "expected an index into the controller's clips");
        // Starts true when no speed parameter is named, so the loop can only matter for a given
        // name. The type has to match too: a bool parameter called "Rate" is refused.
        bool floatParameter = state.speedParameter.empty();
        for (const DescribedParameter& known : controller.parameters)
            floatParameter =
                floatParameter || (known.name == state.speedParameter && known.type == vintral::kFloatType);
        if (!floatParameter)
            return Fail(error, itemAt + ".speedParameter",
                        "\"" + state.speedParameter + "\" is not a float parameter of the controller");
        // Tested before the push, so a state does not collide with itself. Two layers may use the
        // same state name, as only this layer is searched.
        if (StateIndex(layer, state.name) >= 0)
            return Fail(error, itemAt + ".name", "\"" + state.name + "\" is described twice");
        layer.states.push_back(std::move(state));
    }
    // The first pass added exactly one state per JSON entry or returned, so entry s and
    // layer.states[s] are the same state.
    for (rapidjson::SizeType s = 0; s < states->Size(); ++s)
        if (!ReadTransitions((*states)[s], at + ".states[" + std::to_string(s) + "]", controller, layer,
                             layer.states[s], error))
            return false;
    // An empty string counts as no default state and leaves index 0.
    if (!defaultState.empty())
    {
        const int32_t index = StateIndex(layer, defaultState);
        if (index < 0)
            return Fail(error, at + ".defaultState", "\"" + defaultState + "\" is not a state of the layer");
        layer.defaultState = uint32_t(index);
    }
    return true;
}

// Reads the root object. The parameters come first because the conditions and speed parameters
// inside the layers are checked against them.
bool ReadController(const JsonValue& description, DescribedController& out, std::string& error)
{
    if (!description.IsObject())
        return Fail(error, "", "expected an object");
    const JsonValue* layers = nullptr;
    if (!OnlyKeys(description, "", {"parameters", "layers"}, error) || !ReadParameters(description, out, error) ||
        !ReadArray(description, "layers", "", true, layers, error))
        return false;
    // All layers are made before the loop, so the references handed to ReadLayer stay valid while
    // out is also passed along for its parameters.
    out.layers.resize(layers->Size());
    for (rapidjson::SizeType i = 0; i < layers->Size(); ++i)
        if (!ReadLayer((*layers)[i], "layers[" + std::to_string(i) + "]", out, out.layers[i], error))
            return false;
    return true;
}

// Allocates an array of offset pointers in the blob. The callers set each element in place, after
// building the record it leads to.
template <typename T> vintral::OffsetPtr<T>* NewPointers(vintral::memory::Allocator& allocator, size_t count)
{
    return vintral::NewBlobArray<vintral::OffsetPtr<T>>(allocator, uint32_t(count));
}

// Copies one condition into the blob. The parameter is already a hash, the same one BuildValues
// stores as m_ID, so the two meet by value and not by position.
vintral::ConditionConstant* BuildCondition(const DescribedCondition& described, vintral::memory::Allocator& allocator)
{
    auto* condition = vintral::NewBlobRecord<vintral::ConditionConstant>(allocator);
    condition->m_ConditionMode = described.mode;
    condition->m_EventID = described.parameter;
    condition->m_EventThreshold = described.threshold;
    return condition;
}

// Builds a transition with its conditions. The destination needs no translation, because
// BuildStateMachine places the states at the indices that ReadTransitions resolved.
vintral::TransitionConstant* BuildTransition(const DescribedTransition& described,
                                             vintral::memory::Allocator& allocator)
{
    auto* transition = vintral::NewBlobRecord<vintral::TransitionConstant>(allocator);
    transition->m_ConditionConstantCount = uint32_t(described.conditions.size());
    vintral::OffsetPtr<vintral::ConditionConstant>* conditions =
        NewPointers<vintral::ConditionConstant>(allocator, described.conditions.size());
    for (size_t c = 0; c < described.conditions.size(); ++c)
        conditions[c].Set(BuildCondition(described.conditions[c], allocator));
    transition->m_ConditionConstantArray.Set(conditions);
    transition->m_DestinationState = described.destination;
    transition->m_TransitionDuration = described.duration;
    transition->m_TransitionOffset = described.offset;
    transition->m_ExitTime = described.exitTime;
    transition->m_HasExitTime = described.hasExitTime;
    transition->m_HasFixedDuration = described.fixedDuration;
    return transition;
}

// A state that plays a clip holds a blend tree of one leaf for the layer's one motion set.
vintral::StateConstant* BuildState(const DescribedLayer& layer, const DescribedState& described,
                                   vintral::memory::Allocator& allocator)
{
    auto* state = vintral::NewBlobRecord<vintral::StateConstant>(allocator);
    state->m_TransitionConstantCount = uint32_t(described.transitions.size());
    vintral::OffsetPtr<vintral::TransitionConstant>* transitions =
        NewPointers<vintral::TransitionConstant>(allocator, described.transitions.size());
    for (size_t t = 0; t < described.transitions.size(); ++t)
        transitions[t].Set(BuildTransition(described.transitions[t], allocator));
    state->m_TransitionConstantArray.Set(transitions);
    // One entry per motion set, to match the m_MotionSetCount of 1 in BuildStateMachine. It holds
    // the index of the set's tree, or -1 for none.
    state->m_BlendTreeConstantIndexCount = 1;
    int32_t* index = vintral::NewBlobArray<int32_t>(allocator, 1);
    index[0] = -1;
    state->m_BlendTreeConstantIndexArray.Set(index);
    // Clip 0 is a real clip, so the test includes it. Without a clip no tree is made, and the
    // index entry stays -1.
    if (described.clip >= 0)
    {
        auto* leaf = vintral::NewBlobRecord<vintral::BlendTreeNodeConstant>(allocator);
        leaf->m_ClipID = uint32_t(described.clip);
        // The leaf plays its clip at its own length: 0 would give the state no duration.
        leaf->m_Duration = 1.0f;
        auto* tree = vintral::NewBlobRecord<vintral::BlendTreeConstant>(allocator);
        tree->m_NodeCount = 1;
        vintral::OffsetPtr<vintral::BlendTreeNodeConstant>* nodes =
            NewPointers<vintral::BlendTreeNodeConstant>(allocator, 1);
        nodes[0].Set(leaf);
        tree->m_NodeArray.Set(nodes);
        state->m_BlendTreeConstantCount = 1;
        vintral::OffsetPtr<vintral::BlendTreeConstant>* trees = NewPointers<vintral::BlendTreeConstant>(allocator, 1);
        trees[0].Set(tree);
        state->m_BlendTreeConstantArray.Set(trees);
        // Points the motion set at the only tree, and is set only once that tree is in the array.
        index[0] = 0;
    }
    state->m_NameID = ControllerNameHash(described.name);
    // State "Run" in layer "Base" gets the hash of "Run" as its name id and the hash of "Base.Run"
    // as both path ids. NamesOf and BehavioursOf join the names in the same way and must change
    // together with this.
    state->m_PathID = ControllerNameHash(layer.name + "." + described.name);
    state->m_FullPathID = state->m_PathID;
    state->m_Speed = described.speed;
    if (!described.speedParameter.empty())
        state->m_SpeedParamID = ControllerNameHash(described.speedParameter);
    state->m_Loop = described.loop;
    state->m_WriteDefaultValues = described.writeDefaults;
    return state;
}

// Builds the state machine of one layer, with states in described order, so that defaultState and
// the transition destinations hold as plain indices.
vintral::StateMachineConstant* BuildStateMachine(const DescribedLayer& layer, vintral::memory::Allocator& allocator)
{
    auto* machine = vintral::NewBlobRecord<vintral::StateMachineConstant>(allocator);
    machine->m_StateConstantCount = uint32_t(layer.states.size());
    vintral::OffsetPtr<vintral::StateConstant>* states =
        NewPointers<vintral::StateConstant>(allocator, layer.states.size());
    for (size_t s = 0; s < layer.states.size(); ++s)
        states[s].Set(BuildState(layer, layer.states[s], allocator));
    machine->m_StateConstantArray.Set(states);
    machine->m_DefaultState = layer.defaultState;
    machine->m_MotionSetCount = 1;
    return machine;
}

// The parameters as values, each indexing the default array of its type (triggers with bools).
void BuildValues(const DescribedController& described, vintral::ControllerConstant& controller,
                 vintral::memory::Allocator& allocator)
{
    auto* values = vintral::NewBlobRecord<vintral::ValueArrayConstant>(allocator);
    auto* defaults = vintral::NewBlobRecord<vintral::ValueArray>(allocator);
    // Gathered in vectors first, because the length of each blob array is known only after all
    // parameters have been sorted by type.
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<bool> bools;
    values->m_Count = uint32_t(described.parameters.size());
    vintral::ValueConstant* constants = vintral::NewBlobArray<vintral::ValueConstant>(allocator, values->m_Count);
    // With float Speed, int Count, trigger Jump and float Aim, the indices become 0, 0, 0 and 1:
    // each counts only within its own type's array.
    for (size_t p = 0; p < described.parameters.size(); ++p)
    {
        const DescribedParameter& parameter = described.parameters[p];
        constants[p].m_ID = ControllerNameHash(parameter.name);
        constants[p].m_Type = parameter.type;
        // The index is taken before the push, while the array's size is still the position of the
        // new element. The comma guarantees that order.
        if (parameter.type == vintral::kFloatType)
            constants[p].m_Index = uint32_t(floats.size()), floats.push_back(parameter.value);
        else if (parameter.type == vintral::kIntType)
            constants[p].m_Index = uint32_t(ints.size()), ints.push_back(SaturatingTruncate(parameter.value));
        else
            constants[p].m_Index = uint32_t(bools.size()), bools.push_back(parameter.value != 0.0f);
    }
    values->m_ValueArray.Set(constants);
    defaults->m_FloatCount = uint32_t(floats.size());
    float* floatValues = vintral::NewBlobArray<float>(allocator, defaults->m_FloatCount);
    std::copy(floats.begin(), floats.end(), floatValues);
    defaults->m_FloatValues.Set(floatValues);
    defaults->m_IntCount = uint32_t(ints.size());
    int32_t* intValues = vintral::NewBlobArray<int32_t>(allocator, defaults->m_IntCount);
    std::copy(ints.begin(), ints.end(), intValues);
    defaults->m_IntValues.Set(intValues);
    defaults->m_BoolCount = uint32_t(bools.size());
    bool* boolValues = vintral::NewBlobArray<bool>(allocator, defaults->m_BoolCount);
    // std::vector<bool> packs its elements and has no bool array to copy as a block; going through
    // the iterators writes one whole bool for each.
    std::copy(bools.begin(), bools.end(), boolValues);
    defaults->m_BoolValues.Set(boolValues);
    controller.m_Values.Set(values);
    controller.m_DefaultValues.Set(defaults);
}

// Builds the root record and everything below it from the given allocator. It only reads the
// described data, so its result depends on that and the allocator alone.
vintral::ControllerConstant* BuildConstant(const DescribedController& described, vintral::memory::Allocator& allocator)
{
    auto* controller = vintral::NewBlobRecord<vintral::ControllerConstant>(allocator);
    const size_t count = described.layers.size();
    controller->m_LayerCount = uint32_t(count);
    controller->m_StateMachineCount = uint32_t(count);
    vintral::OffsetPtr<vintral::LayerConstant>* layers = NewPointers<vintral::LayerConstant>(allocator, count);
    vintral::OffsetPtr<vintral::StateMachineConstant>* machines =
        NewPointers<vintral::StateMachineConstant>(allocator, count);
    for (size_t l = 0; l < count; ++l)
    {
        auto* layer = vintral::NewBlobRecord<vintral::LayerConstant>(allocator);
        // Layers and state machines are paired one to one: layer 2 uses machine 2, which the loop
        // fills in the same round.
        layer->m_StateMachineIndex = uint32_t(l);
        layer->m_DefaultWeight = described.layers[l].weight;
        layer->m_IKPass = described.layers[l].ikPass;
        // A layer's body mask holds the whole body.
        layer->m_BodyMask = vintral::FullHumanPoseMask();
        // With no paths the skeleton mask pointer is left unset, which stands for a layer that
        // affects all transforms. A listed path gets the full weight of 1.
        if (const std::vector<std::string>& paths = described.layers[l].mask; !paths.empty())
        {
            auto* mask = vintral::NewBlobRecord<vintral::SkeletonMask>(allocator);
            vintral::SkeletonMaskElement* elements =
                vintral::NewBlobArray<vintral::SkeletonMaskElement>(allocator, uint32_t(paths.size()));
            for (size_t m = 0; m < paths.size(); ++m)
                elements[m] = {ControllerNameHash(paths[m]), 1.0f};
            mask->m_Count = uint32_t(paths.size());
            mask->m_Data.Set(elements);
            layer->m_SkeletonMask.Set(mask);
        }
        layers[l].Set(layer);
        machines[l].Set(BuildStateMachine(described.layers[l], allocator));
    }
    controller->m_LayerArray.Set(layers);
    controller->m_StateMachineArray.Set(machines);
    BuildValues(described, *controller, allocator);
    return controller;
}

// Maps the ids back to their text. Condition and speed parameter ids need no entries of their own,
// since reading accepted only declared parameters, which are added here. The hashed mask paths are
// not included.
vintral::TableOfStrings NamesOf(const DescribedController& described)
{
    vintral::TableOfStrings names;
    const auto add = [&](const std::string& name)
    { names.emplace(ControllerNameHash(name), EngineString(name.c_str())); };
    for (const DescribedParameter& parameter : described.parameters)
        add(parameter.name);
    for (const DescribedLayer& layer : described.layers)
    {
        add(layer.name);
        for (const DescribedState& state : layer.states)
        {
            add(state.name);
            add(layer.name + "." + state.name);
        }
    }
    return names;
}

// Per state with behaviours, keyed by its full path id and layer index, its range of the index
// list; the Animator looks the ranges up in that order.
StateMachineBehaviourVectorDescription BehavioursOf(const DescribedController& described)
{
    StateMachineBehaviourVectorDescription description;
    for (size_t l = 0; l < described.layers.size(); ++l)
        for (const DescribedState& state : described.layers[l].states)
            if (!state.behaviours.empty())
            {
                StateBehaviourRange range;
                // Must equal the state's m_FullPathID from BuildState, or the range would belong
                // to no state.
                range.first.m_StateID = ControllerNameHash(described.layers[l].name + "." + state.name);
                range.first.m_LayerIndex = int32_t(l);
                range.second.m_StartIndex = uint32_t(description.m_StateMachineBehaviourIndices.size());
                range.second.m_Count = uint32_t(state.behaviours.size());
                for (const uint32_t index : state.behaviours)
                    description.m_StateMachineBehaviourIndices.push_back(index);
                description.m_StateMachineBehaviourRanges.push_back(range);
            }
    // Only the ranges are sorted. The index list keeps its order, so the start positions stored in
    // them stay right.
    std::sort(description.m_StateMachineBehaviourRanges.begin(), description.m_StateMachineBehaviourRanges.end(),
              [](const StateBehaviourRange& a, const StateBehaviourRange& b)
              {
                  return a.first.m_StateID != b.first.m_StateID ? a.first.m_StateID < b.first.m_StateID
                                                                : a.first.m_LayerIndex < b.first.m_LayerIndex;
              });
    return description;
}

} // namespace

// Reads into a local first, so a description that is refused leaves the controller unchanged. Only
// a complete one reaches the build and the two setters.
bool ReadDescribedAnimatorController(const JsonValue& description, AnimatorController& controller, std::string& error)
{
    error.clear();
    DescribedController described;
    if (!ReadController(description, described, error))
        return false;
    uint32_t size = 0;
    // BuildInOneBlock fills in size by reference, so it has to run before the constant and its
    // size are handed over.
    vintral::ControllerConstant* constant = BuildInOneBlock(
        controller.GetControllerAllocator(),
        [&](vintral::memory::Allocator& allocator) { return BuildConstant(described, allocator); }, size);
    controller.SetControllerConstant(constant, size, NamesOf(described));
    controller.SetBehaviourVectorDescription(BehavioursOf(described));
    return true;
}

// Leaves the making of the asset and its bytes to BuildDescribedAsset and supplies the reader that
// fills the controller.
bool BuildDescribedAnimatorController(const JsonValue& description, std::vector<uint8_t>& bytes, std::string& error)
{
    return BuildDescribedAsset<AnimatorController>(description, &ReadDescribedAnimatorController, bytes, error);
}

// Ties the "controller" key of an AnimatorController object to the builder; the key is consumed
// only after this has run.
void RegisterAnimatorControllerDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("AnimatorController", "controller", &BuildDescribedAnimatorController);
}
