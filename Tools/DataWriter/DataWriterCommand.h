#pragma once
// The vorun-datawriter command without its process set-up, so tests can run it in process:
//   vorun-datawriter DESCRIPTION.json OUT_DIR [--archive]   writes the bundle OUT_DIR
//   vorun-datawriter --dump FILE                              prints a serialized file as JSON
//   vorun-datawriter --help
// Returns the exit status: 0, or 1 after printing the error on err. Main thread; the object
// model and the asynchronous read manager must be running.
#include <cstdio>

int RunDataWriterCommand(int argc, const char* const* argv, FILE* out, FILE* err);
