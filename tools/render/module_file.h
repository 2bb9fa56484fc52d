#pragma once
// Reading a module file given on the command line ("-" for standard input): untrusted bytes,
// checked before use.

#include "tools/render/module_bytes.h"

// Reads the file into `bytes` and takes it as ModuleBytesTake does. On any failure returns false
// with `error` naming the file and the problem.
bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
