#pragma once
// Checks every period index that a note written by name can form with its track's transposes and
// the arpeggios: note + transpose + arpeggio offset must name an entry of the period table.

#include "tools/compiler/module_parts.h"
#include "tools/compiler/module_source.h"
#include "tools/compiler/source_diagnostics.h"

void CheckNoteRanges(const ModuleSource& source, const ModuleParts& parts, SourceDiagnostics& diagnostics);
