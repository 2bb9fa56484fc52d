#pragma once
// Errors and warnings of a source file, each one line: FILE:LINE: message.

#include <string>
#include <vector>

struct SourceDiagnostics {
    std::string file;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

void SourceError(SourceDiagnostics& diagnostics, int line, const std::string& message);
void SourceWarning(SourceDiagnostics& diagnostics, int line, const std::string& message);
