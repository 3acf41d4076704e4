/*
 * Edits the graph of units on the main thread. A connection is one heap object listed by both of
 * its ends: addInput creates it, Disconnect frees it, and the other graph edits are built from
 * these two. Both mark the topology as changed, which tells the system that the mixer's copied
 * inputs are out of date. The graph must stay free of loops, which addInput ensures through
 * Reaches. Released units are flagged and handed to the system's m_ReleasedDSPs instead of being
 * deleted on the spot.
 */
#include "Platform/FMOD/FMODDSP.h"

#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace FMOD
{
FMOD_RESULT DSPConnection::setMix(float volume)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(volume >= 0.0f && volume <= 1000.0f))
        return FMOD_ERR_INVALID_PARAM;
    m_Mix = volume;
    // The mixer reads levels from its own MixInput copies, so a new level counts as a topology
    // change even though no link moved.
    m_Output->m_System->MarkTopologyChanged();
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getMix(float* volume)
{
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    *volume = m_Mix;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getInputUnit(DSP** input)
{
    if (!input)
        return FMOD_ERR_INVALID_PARAM;
    *input = m_Input;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getOutputUnit(DSP** output)
{
    if (!output)
        return FMOD_ERR_INVALID_PARAM;
    *output = m_Output;
    return FMOD_OK;
}

DSP::DSP(System* system, DSPKind kind, const char* name) : m_System(system), m_Kind(kind)
{
    std::snprintf(m_Description.name, sizeof(m_Description.name), "%s", name);
    // Callbacks receive only m_State, and this field leads them back to the unit.
    m_State.instance = reinterpret_cast<FMOD_DSP*>(this);
}

// Unlinks both sides first, so no neighbour keeps a pointer to a connection of this unit. While
// links remain, this calls into m_System, which must therefore still exist.
DSP::~DSP() { disconnectAll(true, true); }

// Searches upstream through the inputs, depth first, and counts the unit itself as reached. It
// ends because addInput never lets a loop form.
bool DSP::Reaches(const DSP* target) const
{
    if (this == target)
        return true;
    for (const DSPConnection* c : m_Inputs)
        if (c->m_Input->Reaches(target))
            return true;
    return false;
}

FMOD_RESULT DSP::InsertAbove(DSP* below, DSPConnection** connection)
{
    if ((m_Kind != DSPKind::Custom && m_Kind != DSPKind::Unit) || m_Released)
        return FMOD_ERR_INVALID_PARAM;
    // The unit must be unconnected, so that the links made below are its only ones and the lower
    // unit becomes its first input; remove() relies on that position.
    if (!m_Inputs.empty() || !m_Outputs.empty())
        return FMOD_ERR_DSP_CONNECTION;
    // Copied first because disconnectAll frees the connections that hold these levels. If below
    // fed a parent at 0.5, the result is below to this unit at 1.0 and this unit to the parent at
    // 0.5.
    std::vector<std::pair<DSP*, float>> outputs;
    for (DSPConnection* c : below->m_Outputs)
        outputs.emplace_back(c->m_Output, c->m_Mix);
    below->disconnectAll(false, true);
    for (auto& [output, mix] : outputs)
    {
        DSPConnection* c = nullptr;
        output->addInput(this, &c);
        c->m_Mix = mix;
    }
    return addInput(below, connection);
}

// Frees the connection, so pointers to it obtained from addInput or getInput end here. It also
// shrinks the vectors at both ends: a caller looping over one of them must leave the loop at once
// or test it afresh.
void DSP::Disconnect(DSPConnection* connection)
{
    DSP* input = connection->m_Input;
    DSP* output = connection->m_Output;
    input->m_Outputs.erase(std::find(input->m_Outputs.begin(), input->m_Outputs.end(), connection));
    output->m_Inputs.erase(std::find(output->m_Inputs.begin(), output->m_Inputs.end(), connection));
    delete connection;
    m_System->MarkTopologyChanged();
}

FMOD_RESULT DSP::release()
{
    // Head units and the soundcard belong to their channel, group or system and can't be released
    // by a caller.
    if (m_Kind != DSPKind::Custom && m_Kind != DSPKind::Unit)
        return FMOD_ERR_BADCOMMAND;
    if (m_Released)
        return FMOD_ERR_INVALID_HANDLE;
    // A unit playing as a channel's source stops that channel.
    for (Channel* channel : m_System->m_ChannelPool)
        if (channel->m_InUse && channel->m_Params.sourceDSP == this)
        {
            // The channel ends only at the next update and stays in use until then, so its
            // settings must stop naming this unit now.
            channel->stop();
            channel->m_Params.sourceDSP = nullptr;
        }
    // Joins the neighbours and moves any m_Top off this unit before the description's release
    // callback runs.
    remove();
    if (m_Description.release)
        m_Description.release(&m_State);
    m_Released = true;
    auto& all = m_System->m_DSPs;
    all.erase(std::find(all.begin(), all.end(), this));
    // Kept for the system to delete later, since the mixer's copied inputs may name this unit
    // until the next update.
    m_System->m_ReleasedDSPs.push_back(this);
    m_System->MarkTopologyChanged();
    return FMOD_OK;
}

FMOD_RESULT DSP::getSystemObject(System** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = m_System;
    return FMOD_OK;
}

FMOD_RESULT DSP::addInput(DSP* target, DSPConnection** connection)
{
    if (!target || target->m_Released || m_Released)
        return FMOD_ERR_INVALID_PARAM;
    // Refuses loops: if A already takes B as input, B->addInput(A) finds that A reaches B. A unit
    // joined to itself is caught by the same test, as Reaches starts with the unit itself.
    if (target->m_System != m_System || target->Reaches(this))
        return FMOD_ERR_DSP_CONNECTION;
    if (target->m_Kind == DSPKind::Soundcard)
        return FMOD_ERR_DSP_CONNECTION;
    // Joining the same pair again is allowed and makes a second, separate connection. A new one
    // starts at level 1.0, and the caller's pointer is written only on success.
    auto* c = new DSPConnection();
    c->m_Input = target;
    c->m_Output = this;
    m_Inputs.push_back(c);
    target->m_Outputs.push_back(c);
    m_System->MarkTopologyChanged();
    if (connection)
        *connection = c;
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectFrom(DSP* target)
{
    // A null target means every connection on both sides. Otherwise inputs are searched before
    // outputs and one connection is cut per call, so a pair joined twice needs two calls.
    if (!target)
        return disconnectAll(true, true);
    for (DSPConnection* c : m_Inputs)
        if (c->m_Input == target)
        {
            Disconnect(c);
            return FMOD_OK;
        }
    for (DSPConnection* c : m_Outputs)
        if (c->m_Output == target)
        {
            Disconnect(c);
            return FMOD_OK;
        }
    return FMOD_ERR_DSP_NOTFOUND;
}

FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    // Disconnect removes the entry from the vector, so testing for empty each time is enough and
    // no iterator is held across the change.
    while (inputs && !m_Inputs.empty())
        Disconnect(m_Inputs.back());
    while (outputs && !m_Outputs.empty())
        Disconnect(m_Outputs.back());
    return FMOD_OK;
}

FMOD_RESULT DSP::remove()
{
    // Neighbours are noted before disconnectAll frees the connections; they are needed both for
    // rejoining and for the new m_Top.
    std::vector<DSP*> inputs;
    std::vector<std::pair<DSP*, float>> outputs;
    for (DSPConnection* c : m_Inputs)
        inputs.push_back(c->m_Input);
    for (DSPConnection* c : m_Outputs)
        outputs.emplace_back(c->m_Output, c->m_Mix);
    disconnectAll(true, true);
    // Joins each input to each output at the level this unit had towards that output: two inputs
    // and two outputs give four connections. c stays null when addInput refuses, hence the check.
    for (auto& [output, mix] : outputs)
        for (DSP* input : inputs)
        {
            DSPConnection* c = nullptr;
            if (output->addInput(input, &c) == FMOD_OK)
                c->m_Mix = mix;
        }
    // Channels and groups whose top unit this was fall back to the unit below it.
    for (Channel* channel : m_System->m_ChannelPool)
        if (channel->m_Top == this)
            channel->m_Top = inputs.empty() ? channel->m_Head : inputs.front();
    // The first input is taken as the unit below because InsertAbove links that one before any
    // other. ChannelGroup::release() counts on this step as it takes its chain apart.
    for (ChannelGroup* group : m_System->m_Groups)
        if (group->m_Top == this)
            group->m_Top = inputs.empty() ? group->m_Head : inputs.front();
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumInputs(int* count)
{
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Inputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumOutputs(int* count)
{
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Outputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    if (index < 0 || index >= static_cast<int>(m_Inputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    if (input)
        *input = m_Inputs[static_cast<size_t>(index)]->m_Input;
    if (connection)
        *connection = m_Inputs[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    if (index < 0 || index >= static_cast<int>(m_Outputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    if (output)
        *output = m_Outputs[static_cast<size_t>(index)]->m_Output;
    if (connection)
        *connection = m_Outputs[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
{
    // The whole fixed-size array is copied, so the caller's buffer must be at least as large as
    // m_Description.name. Null pointers just skip their value.
    if (name)
        std::memcpy(name, m_Description.name, sizeof(m_Description.name));
    if (version)
        *version = m_Description.version;
    if (channels)
        *channels = m_Description.channels;
    if (configwidth)
        *configwidth = 0;
    if (configheight)
        *configheight = 0;
    return FMOD_OK;
}

FMOD_RESULT DSP::setActive(bool active)
{
    // Only the main thread's flag changes; the mixer works from m_MixActive, refreshed at an
    // update. Bypass has the same split.
    m_Active = active;
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* active)
{
    if (!active)
        return FMOD_ERR_INVALID_PARAM;
    *active = m_Active;
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool bypass)
{
    m_Bypass = bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* bypass)
{
    if (!bypass)
        return FMOD_ERR_INVALID_PARAM;
    *bypass = m_Bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int index, float value)
{
    // The size of m_Parameters is the only bound checked before paramdesc is indexed, so the two
    // must have the same length.
    if (index < 0 || index >= static_cast<int>(m_Parameters.size()))
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_DSP_PARAMETERDESC& desc = m_Description.paramdesc[index];
    // Values outside the range are refused, not clamped: with 0 to 1, 1.0 passes and 1.01 fails.
    // The negated form also refuses NaN.
    if (!(value >= desc.min && value <= desc.max))
        return FMOD_ERR_INVALID_PARAM;
    // Stored before the callback runs, because getParameter answers from this array. The result
    // returned is then the callback's own.
    m_Parameters[static_cast<size_t>(index)] = value;
    if (m_Description.setparameter)
        return m_Description.setparameter(&m_State, index, value);
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    if (index < 0 || index >= static_cast<int>(m_Parameters.size()))
        return FMOD_ERR_INVALID_PARAM;
    if (value)
        *value = m_Parameters[static_cast<size_t>(index)];
    // Six significant digits at most, cut to the buffer: 0.5 is written as "0.5".
    if (valuestr && valuestrlen > 0)
        std::snprintf(valuestr, static_cast<size_t>(valuestrlen), "%g",
                      static_cast<double>(m_Parameters[static_cast<size_t>(index)]));
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumParameters(int* count)
{
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Parameters.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::setUserData(void* userdata)
{
    // The release store pairs with the acquire load in getUserData: a thread that reads the
    // pointer also sees what was written to its target before this call.
    m_UserData.store(userdata, std::memory_order_release);
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userdata)
{
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = m_UserData.load(std::memory_order_acquire);
    return FMOD_OK;
}
} // namespace FMOD
