#include "tools/compiler/name_table.h"

void DeclareName(NameTable& table, const std::string& name, uint32_t number, int line, SourceDiagnostics& diagnostics) {
    const auto [at, added] = table.numbers.try_emplace(name, number, line);
    if (!added) {
        const int first = at->second.second;
        SourceError(diagnostics, line,
                    table.kind + " " + name + " is already " +
                        (first == 0 ? std::string("built in") : "declared at line " + std::to_string(first)));
    }
}

std::optional<uint32_t> LookUpName(const NameTable& table, const std::string& name, int line,
                                   SourceDiagnostics& diagnostics) {
    const auto at = table.numbers.find(name);
    if (at == table.numbers.end()) {
        if (table.broken.count(name) != 0) return std::nullopt;
        SourceError(diagnostics, line, "no " + table.kind + " is named " + name);
        return std::nullopt;
    }
    return at->second.first;
}
