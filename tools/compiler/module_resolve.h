#pragma once
// Turns a parsed source into the module's areas: names become numbers, and every limit of the
// format and every index the replayer reads from an instrument is checked.

#include "tools/compiler/module_parts.h"
#include "tools/compiler/module_source.h"
#include "tools/compiler/source_diagnostics.h"

void ResolveModule(const ModuleSource& source, ModuleParts& parts, SourceDiagnostics& diagnostics);
