#include "tools/compiler/note_range_check.h"

#include "tools/compiler/held_notes.h"
#include "tools/compiler/note_names.h"

namespace {

std::string Signed(int32_t value) { return (value < 0 ? "" : "+") + std::to_string(value); }

}  // namespace

void CheckNoteRanges(const ModuleSource& source, const ModuleParts& parts, SourceDiagnostics& diagnostics) {
    // The source's blocks by their numbers in the file; the names are resolved without an error.
    std::vector<const SourceBlock*> blocks(BlockCount, nullptr);
    for (size_t b = 0; b < source.blocks.size(); ++b) blocks[source.blocks[b].number.value_or(b)] = &source.blocks[b];
    FindHeldNoteProblems(parts, [&](const HeldNoteProblem& problem) {
        const SourceLine& noteLine = blocks[problem.noteBlock]->lines[problem.noteLine];
        if (noteLine.noteNumber) return;
        const int entryLine = source.tracks[problem.channel].entries[problem.entry].line;
        const int line = problem.line < 0 ? entryLine : blocks[problem.block]->lines[problem.line].line;
        const std::string what = NoteName(problem.note) + " transposed " +
                                 Signed(static_cast<int8_t>(problem.transpose)) + " with arpeggio offset " +
                                 Signed(problem.offset) + " is note " + std::to_string(problem.index);
        const std::string where =
            " (track " + std::to_string(problem.channel) + ", entry at line " + std::to_string(entryLine) + ")";
        if (problem.index == 0 || problem.index > LastPeriodIndex) {
            SourceError(diagnostics, line, what + ", outside the period table (1 to 84)" + where);
        } else {
            SourceWarning(diagnostics, line, what + ", which plays as B-5" + where);
        }
    });
}
