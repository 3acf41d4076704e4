#pragma once
// The error code of a failed POSIX file call.
#include "Runtime/Files/FileSystemTypes.h"

// 0 -> none; EPERM, EACCES -> access denied; ENOENT -> not found; EEXIST -> already exists;
// EXDEV -> cross device; anything else -> unknown.
FileSystemError FileSystemErrorFromErrno(int error);
