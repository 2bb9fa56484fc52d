#pragma once
// The numbers that the names of one kind of item stand for, in the order they were declared.

#include "tools/compiler/source_diagnostics.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

struct NameTable {
    std::string kind;                                         // "waveform", "block", ... for messages
    std::map<std::string, std::pair<uint32_t, int>> numbers;  // name -> number, line declared
    std::set<std::string> broken;  // names whose declaration was in error: looked up without a message
};

// Gives `name` the next number; reports a name declared twice.
void DeclareName(NameTable& table, const std::string& name, uint32_t number, int line, SourceDiagnostics& diagnostics);
// The number of `name`, or an error at `line` for an unknown name (none for a broken one).
std::optional<uint32_t> LookUpName(const NameTable& table, const std::string& name, int line,
                                   SourceDiagnostics& diagnostics);
