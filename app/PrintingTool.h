// The PDF printouts of the batch tool are painted by a sibling program that links Qt
// (telva-calc-print); telva-calc links no Qt and hands a run that prints over to it, so that a
// calculation without printouts starts no Qt library.
#pragma once

#include <cstdio>
#include <string>

namespace telva {

// The path of the program `name` in the folder of the running executable (found through
// /proc/self/exe, never through PATH or the arguments); empty, with a Polish message in
// `error`, when the running executable cannot be found.
std::string SiblingExecutablePath(const std::string& name, std::string& error);

// Replaces this process by the program `name` beside it, with the same arguments (argv[0]
// included). Returns only when that program cannot be started: kExitBadInput after a message
// on `err`.
int ExecSiblingTool(const std::string& name, char** argv, std::FILE* err);

}  // namespace telva
