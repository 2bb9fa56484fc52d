#include "tools/info/module_info.h"

#include <cstdio>
#include <sstream>

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <typename List, typename Item>
std::string Array(const List& list, Item item) {
    std::string out = "[";
    for (const auto& element : list) out += (out.size() > 1 ? "," : "") + item(element);
    return out + "]";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Shape(const std::array<ShapeEntry, 5>& shape) {
    return Array(shape, [](const ShapeEntry& e) {
        return "[" + std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]) + "]";
    });
}

std::string Instrument(const InstrumentInfo& in) {
    std::ostringstream out;
    out << "{\"kind\":" << (in.sample ? "\"sample\"" : "\"synthetic\"") << ",\"lengthBytes\":" << in.lengthBytes;
    if (in.sample) {
        out << ",\"sample\":" << in.sampleNumber << ",\"repeatStart\":" << in.repeatStart
            << ",\"repeatBytes\":" << in.repeatBytes;
    } else {
        out << ",\"tableDelay\":" << in.tableDelay
            << ",\"soundTable\":" << Array(in.soundTable, [](uint8_t w) { return std::to_string(w); });
    }
    out << ",\"envelope\":" << Shape(in.envelope) << ",\"vibrato\":" << Shape(in.vibrato)
        << ",\"pitchBend\":" << in.pitchBend << "}";
    return out.str();
}

std::string Track(const TrackInfo& track) {
    return "{\"loopEntry\":" + std::to_string(track.loopEntry) + ",\"entries\":" +
           Array(track.entries,
                 [](const TrackEntryInfo& e) {
                     return "{\"block\":" + std::to_string(e.block) + ",\"transpose\":" + std::to_string(e.transpose) +
                            "}";
                 }) +
           "}";
}

}  // namespace

std::string ModuleInfoJson(const ModuleInfo& info) {
    std::ostringstream out;
    const double seconds = static_cast<double>(info.song.endTick) / TicksPerSecond;
    out << "{\"file\":" << Quoted(info.file) << ",\"bytes\":" << info.fileBytes
        << ",\"format\":{\"name\":\"Delta Music 2\",\"tag\":\".FNL\",\"tagOffset\":" << info.tagOffset << "}"
        << ",\"song\":{\"loops\":" << (info.song.loops ? "true" : "false") << ",\"ticks\":" << info.song.endTick
        << ",\"seconds\":" << Number(seconds) << ",\"loopTick\":" << info.song.loopTick
        << ",\"loopSeconds\":" << Number(static_cast<double>(info.song.loopTick) / TicksPerSecond)
        << ",\"capTicks\":" << SongCapTicks << "}";
    out << ",\"tracks\":[";
    for (uint32_t c = 0; c < ChannelCount; ++c) out << (c ? "," : "") << Track(info.tracks[c]);
    out << "],\"blocks\":{\"inFile\":" << info.blockCount
        << ",\"used\":" << Array(info.blocksUsed, [](uint8_t b) { return std::to_string(b); }) << "}";
    out << ",\"instruments\":" << Array(info.instruments, Instrument);
    out << ",\"waveforms\":{\"count\":" << info.waveformBytes / WaveformBytes << ",\"bytes\":" << info.waveformBytes
        << "}";
    out << ",\"samples\":{\"dataBytes\":" << info.sampleDataBytes << ",\"list\":[";
    for (uint32_t s = 0; s < SampleCount; ++s)
        out << (s ? "," : "") << "{\"length\":" << info.sampleLengths[s] << ",\"offset\":" << info.sampleOffsets[s]
            << "}";
    out << "]}}\n";
    return out.str();
}
