#pragma once
// Follows each channel through its track as the replayer will, and checks every period index it
// can form: note + transpose + arpeggio offset must name an entry of the period table.

#include "tools/compiler/module_parts.h"
#include "tools/compiler/module_source.h"
#include "tools/compiler/source_diagnostics.h"

void CheckNoteRanges(const ModuleSource& source, const ModuleParts& parts, SourceDiagnostics& diagnostics);
