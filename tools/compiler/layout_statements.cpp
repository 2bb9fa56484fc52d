#include "tools/compiler/layout_statements.h"

#include "replayer/module_format.h"

#include <algorithm>

void AddCode(Parser& p, int line, std::vector<uint8_t> bytes) {
    if (p.source.layout.codeLine != 0)
        return SourceError(p.diagnostics, line,
                           "the code is already given at line " + std::to_string(p.source.layout.codeLine));
    if (bytes.size() != TagOffsetAfterCode)
        return SourceError(p.diagnostics, line,
                           "the code before the tag holds " + std::to_string(TagOffsetAfterCode) + " bytes, not " +
                               std::to_string(bytes.size()));
    if (std::equal(ModuleTag, ModuleTag + sizeof ModuleTag, bytes.begin()))
        return SourceError(p.diagnostics, line,
                           "the code cannot begin with the tag .FNL: the module would be read from its first byte");
    p.source.layout.code = std::move(bytes);
    p.source.layout.codeLine = line;
}

// "file KEY=VALUE ...": the parts of a file's layout that its items leave open.
void ParseFileStatement(Parser& p, const Tokens& t) {
    if (t.size() < 2) return p.Error("expected: file KEY=VALUE ...");
    SourceLayout& layout = p.source.layout;
    Options options(p, t, 1);
    const auto once = [&p](int& given) {
        if (given != 0) p.Error("the file's layout gives this already at line " + std::to_string(given));
        given = p.line;
    };
    if (const auto offsets = options.List("offsets", 0, 0xFFFF)) {
        once(layout.instrumentOffsetsLine);
        if (offsets->size() != InstrumentOffsetTableBytes / 2)
            p.Error("offsets= lists the 128 instrument offsets, not " + std::to_string(offsets->size()));
        layout.instrumentOffsets.assign(offsets->begin(), offsets->end());
    }
    if (const auto spare = options.List("spare", 0, FileByteMax)) {
        once(layout.spareSampleTableLine);
        if (spare->size() != SampleTableBytes)
            p.Error("spare= lists the 32 bytes between the sample lengths and offsets, not " +
                    std::to_string(spare->size()));
        layout.spareSampleTable.assign(spare->begin(), spare->end());
    }
    if (options.Find("blocks") != nullptr) {
        once(layout.blockBytesLine);
        layout.blockBytes = options.Get("blocks", 0, BlockCount * BlockBytes, 0, " bytes");
    }
    if (options.Find("waveforms") != nullptr) {
        once(layout.waveformBytesLine);
        layout.waveformBytes = options.Get("waveforms", 0, WaveformCount * WaveformBytes, 0, " bytes");
    }
    options.ReportUnknown();
}
