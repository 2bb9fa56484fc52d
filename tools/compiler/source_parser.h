#pragma once
// Reads the text source of a module: one statement a line, a word starting with '#' starts a
// comment. The statements, their units and limits are described in docs/module-language.md, with
// a complete example song in docs/example-song.dm2src; keep them true when the language changes.

#include "tools/compiler/module_source.h"
#include "tools/compiler/source_diagnostics.h"

#include <string>

// Parses `text` into `source`; problems go to `diagnostics` as FILE:LINE: messages.
void ParseModuleSource(const std::string& text, ModuleSource& source, SourceDiagnostics& diagnostics);
