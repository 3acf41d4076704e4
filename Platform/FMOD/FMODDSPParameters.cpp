// What a custom unit tells of its parameters: the records of its description.
#include "Platform/FMOD/FMODDSP.h"

namespace FMOD
{
FMOD_RESULT DSP::getParameterInfo(int index, FMOD_DSP_PARAMETERDESC** desc)
{
    if (!desc || index < 0 || index >= static_cast<int>(m_Parameters.size()) || !m_Description.paramdesc)
        return FMOD_ERR_INVALID_PARAM;
    *desc = &m_Description.paramdesc[index];
    return FMOD_OK;
}
} // namespace FMOD
