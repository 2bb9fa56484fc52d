#pragma once
// The module compiler: a text source in, a module file's bytes out.

#include "tools/compiler/source_diagnostics.h"

#include <cstdint>
#include <string>
#include <vector>

// Compiles `text`, read from `file` (the name messages give). Returns true and fills `module` when
// the source has no errors; every problem found is in `diagnostics`.
bool CompileModule(const std::string& file, const std::string& text, std::vector<uint8_t>& module,
                   SourceDiagnostics& diagnostics);
