#include "tools/compiler/module_compiler.h"

#include "tools/compiler/module_resolve.h"
#include "tools/compiler/note_range_check.h"
#include "tools/compiler/source_parser.h"

bool CompileModule(const std::string& file, const std::string& text, std::vector<uint8_t>& module,
                   SourceDiagnostics& diagnostics) {
    diagnostics = SourceDiagnostics{file, {}, {}};
    ModuleSource source;
    ParseModuleSource(text, source, diagnostics);
    // Names are resolved after faulty lines too, so that a file's independent faults all show.
    ModuleParts parts;
    ResolveModule(source, parts, diagnostics);
    if (!diagnostics.errors.empty()) return false;
    CheckNoteRanges(source, parts, diagnostics);
    if (!diagnostics.errors.empty()) return false;
    module = WriteModule(parts);
    return true;
}
