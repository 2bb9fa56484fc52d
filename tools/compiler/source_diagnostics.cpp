#include "tools/compiler/source_diagnostics.h"

#include <algorithm>

namespace {

// A place reached twice (a block played from several track entries) is reported once.
void AddOnce(std::vector<std::string>& list, std::string text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

}  // namespace

void SourceError(SourceDiagnostics& diagnostics, int line, const std::string& message) {
    AddOnce(diagnostics.errors, diagnostics.file + ":" + std::to_string(line) + ": " + message);
}

void SourceWarning(SourceDiagnostics& diagnostics, int line, const std::string& message) {
    AddOnce(diagnostics.warnings, diagnostics.file + ":" + std::to_string(line) + ": warning: " + message);
}
