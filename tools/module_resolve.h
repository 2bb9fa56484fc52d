#pragma once
// Turns a parsed source into the module's areas: names become numbers, and every limit of the
// format and every index the replayer reads from an instrument is checked.

#include "tools/module_parts.h"
#include "tools/module_source.h"
#include "tools/source_diagnostics.h"

void ResolveModule(const ModuleSource& source, ModuleParts& parts, SourceDiagnostics& diagnostics);
