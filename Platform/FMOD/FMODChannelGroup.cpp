/*
 * Keeps two structures in step: the tree of groups (m_Parent, m_Groups, m_Channels) and the DSP
 * graph that carries their sound. A group's members are mixed in its head unit, and m_Top is the
 * end of the chain of units added above that head, which is what a parent links to. Setters check
 * and store a value here, while the Effective functions combine it with the ancestors' values on
 * demand. Moving a group goes through Detach, so both structures drop the old link before the new
 * one is made.
 */
#include "Platform/FMOD/FMODChannelGroup.h"

#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace FMOD
{
// The group isn't entered in the system's m_Groups here, yet release() looks it up there and
// erases it, so whoever creates a group has to add it. The head is entered in m_DSPs below for the
// same reason.
ChannelGroup::ChannelGroup(System* system, const char* name) : m_System(system), m_Name(name ? name : "")
{
    m_Head = new DSP(system, DSPKind::GroupHead, "ChannelGroup");
    m_Head->m_Group = this;
    m_Top = m_Head;
    system->m_DSPs.push_back(m_Head);
}

ChannelGroup::~ChannelGroup() = default;

void ChannelGroup::Detach()
{
    if (m_Parent)
    {
        auto& siblings = m_Parent->m_Groups;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        m_Parent = nullptr;
    }
    // Cutting only the outputs keeps the members and added units joined to each other, so the
    // whole chain can be linked elsewhere as one piece.
    m_Top->disconnectAll(false, true);
}

float ChannelGroup::EffectivePitch() const { return m_Parent ? m_Pitch * m_Parent->EffectivePitch() : m_Pitch; }

float ChannelGroup::EffectiveAudibility() const
{
    return m_Parent ? m_Audibility * m_Parent->EffectiveAudibility() : m_Audibility;
}

// A paused ancestor pauses the group without touching m_Paused, so resuming the ancestor brings
// back the group's own setting.
bool ChannelGroup::EffectivelyPaused() const { return m_Paused || (m_Parent && m_Parent->EffectivelyPaused()); }

FMOD_RESULT ChannelGroup::release()
{
    if (this == m_System->m_Master)
        return FMOD_ERR_BADCOMMAND;
    ChannelGroup* master = m_System->m_Master;
    // Both loops end only because each move shortens the list: JoinGroup has to drop the channel
    // from m_Channels, and addGroup drops the sub-group through its Detach.
    while (!m_Channels.empty())
        m_Channels.back()->JoinGroup(master);
    while (!m_Groups.empty())
        master->addGroup(m_Groups.back());
    Detach();
    // The group's own units go with it; added units stay with the caller.
    DSP* unit = m_Top;
    while (unit != m_Head)
    {
        // Read before remove(), which frees the unit's connections. With two added units the walk
        // takes the upper, then the lower, and stops at the head.
        DSP* below = unit->m_Inputs.empty() ? m_Head : unit->m_Inputs.front()->m_Input;
        unit->remove();
        unit = below;
    }
    m_Head->disconnectAll(true, true);
    m_Head->m_Released = true;
    auto& dsps = m_System->m_DSPs;
    dsps.erase(std::find(dsps.begin(), dsps.end(), m_Head));
    // Parked, not deleted: the mixer's copied inputs can still point to the head until the next
    // update refreshes them.
    m_System->m_ReleasedDSPs.push_back(m_Head);
    auto& groups = m_System->m_Groups;
    groups.erase(std::find(groups.begin(), groups.end(), this));
    m_System->MarkTopologyChanged();
    delete this;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_FLOAT;
    // Out-of-range volumes are clamped, not refused: 1.5 is kept as 1.0 and getVolume then answers
    // 1.0. NaN has to be caught above, as clamp would let it through.
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    *volume = m_Volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPitch(float pitch)
{
    // Unlike the volume, a negative pitch is refused instead of clamped, and there is no upper
    // limit.
    if (!std::isfinite(pitch) || pitch < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    m_Pitch = pitch;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPitch(float* pitch)
{
    if (!pitch)
        return FMOD_ERR_INVALID_PARAM;
    *pitch = m_Pitch;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    m_Mute = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute)
{
    if (!mute)
        return FMOD_ERR_INVALID_PARAM;
    *mute = m_Mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPaused(bool paused)
{
    m_Paused = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPaused(bool* paused)
{
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = m_Paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setAudibilityFactor(float factor)
{
    if (!std::isfinite(factor) || factor < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    m_Audibility = factor;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    if (!group || group == this || group == m_System->m_Master)
        return FMOD_ERR_INVALID_PARAM;
    // Walking up from this group finds whether the new child is already an ancestor; accepting it
    // would close a loop and the Effective functions would never return.
    for (const ChannelGroup* g = this; g; g = g->m_Parent)
        if (g == group)
            return FMOD_ERR_DSP_CONNECTION;
    // This also runs when the group is already a child of this one, which then moves to the end of
    // m_Groups.
    group->Detach();
    group->m_Parent = this;
    m_Groups.push_back(group);
    return m_Head->addInput(group->m_Top, nullptr);
}

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    *group = m_Parent;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumGroups(int* count)
{
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Groups.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    // An index is a position in the vector, so it shifts when an earlier member leaves.
    if (!group || index < 0 || index >= static_cast<int>(m_Groups.size()))
        return FMOD_ERR_INVALID_PARAM;
    *group = m_Groups[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumChannels(int* count)
{
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_Channels.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getChannel(int index, Channel** channel)
{
    if (!channel || index < 0 || index >= static_cast<int>(m_Channels.size()))
        return FMOD_ERR_INVALID_PARAM;
    *channel = m_Channels[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getDSPHead(DSP** dsp)
{
    if (!dsp)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = m_Top;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (!dsp)
        return FMOD_ERR_INVALID_PARAM;
    // InsertAbove hands the old top's outputs to the new unit, so the link to the parent survives.
    // m_Top moves only on success and otherwise still names the unit the parent is joined to.
    FMOD_RESULT r = dsp->InsertAbove(m_Top, connection);
    if (r == FMOD_OK)
        m_Top = dsp;
    return r;
}

FMOD_RESULT ChannelGroup::getName(char* name, int namelen)
{
    if (!name || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    // A name that doesn't fit is cut and still ends in a zero: "Music" with a length of 4 gives
    // "Mus", and the answer is FMOD_OK.
    std::snprintf(name, static_cast<size_t>(namelen), "%s", m_Name.c_str());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getSystemObject(System** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = m_System;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setUserData(void* userdata)
{
    m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getUserData(void** userdata)
{
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = m_UserData;
    return FMOD_OK;
}
} // namespace FMOD
