/*
 * Keeps a per-thread flag that nested scopes set and restore; the outermost clears it.
 */
#include "Runtime/Jobs/RunningJob.h"

namespace
{
thread_local bool t_RunningJob = false;
} // namespace

bool IsRunningJob() { return t_RunningJob; }

RunningJobScope::RunningJobScope() : m_WasRunning(t_RunningJob) { t_RunningJob = true; }
RunningJobScope::~RunningJobScope() { t_RunningJob = m_WasRunning; }
