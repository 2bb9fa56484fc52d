#include "tools/info/module_info.h"

#include <cstdio>
#include <set>
#include <type_traits>

namespace {

// The format as the listing names it.
constexpr char FormatName[] = "Delta Music 2 module";

std::string Seconds(uint64_t ticks) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ticks) / TicksPerSecond);
    return text;
}

std::string Signed(int value) { return (value > 0 ? "+" : "") + std::to_string(value); }

std::string Transposes(const TrackInfo& track) {
    std::set<int> seen;
    for (const TrackEntryInfo& entry : track.entries) seen.insert(entry.transpose);
    std::string text;
    for (const int t : seen) text += (text.empty() ? "" : " ") + Signed(t);
    return text;
}

std::string SoundTable(const std::vector<uint8_t>& table) {
    std::string text;
    for (size_t k = 0; k < table.size(); ++k) {
        if (!text.empty()) text += ' ';
        if (table[k] == TableJump && k + 1 < table.size()) {
            text += "jump " + std::to_string(table[k + 1]);
            break;
        }
        text += std::to_string(table[k]);
    }
    return text.empty() ? "0" : text;
}

std::string ShapeText(const std::array<ShapeEntry, 5>& shape) {
    std::string text;
    for (const ShapeEntry& e : shape)
        text +=
            (text.empty() ? "" : " ") + std::to_string(e[0]) + "/" + std::to_string(e[1]) + "/" + std::to_string(e[2]);
    return text;
}

// Appends each piece of text in turn; numbers in decimal.
template <typename... Pieces>
void Put(std::string& out, const Pieces&... pieces) {
    const auto put = [&out](const auto& piece) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(piece)>>)
            out += std::to_string(piece);
        else
            out += piece;
    };
    (put(pieces), ...);
}

void Instruments(std::string& out, const ModuleInfo& info) {
    Put(out, "instruments  ", info.instruments.size(), "\n");
    for (size_t k = 0; k < info.instruments.size(); ++k) {
        const InstrumentInfo& in = info.instruments[k];
        Put(out, "  ", k + 1, "  ");
        if (in.sample) {
            Put(out, "sample ", in.sampleNumber, ", ", in.lengthBytes, " bytes, repeat ", in.repeatBytes,
                " bytes from ", in.repeatStart);
        } else {
            Put(out, "synthetic, ", in.lengthBytes, " bytes, table delay ", in.tableDelay, ", table ",
                SoundTable(in.soundTable));
        }
        Put(out, "\n     envelope ", ShapeText(in.envelope), ", vibrato ", ShapeText(in.vibrato), ", bend ",
            in.pitchBend, "\n");
    }
}

}  // namespace

// Without a stream: the web player carries this listing, and streams would treble its size.
std::string ModuleInfoText(const ModuleInfo& info) {
    std::string out;
    Put(out, "file         ", info.file, " (", info.fileBytes, " bytes)\n");
    Put(out, "format       ", FormatName, ", tag \".FNL\" at offset ", info.tagOffset,
        info.tagOffset != 0 ? ", after the player code" : "", "\n");
    if (info.song.loops) {
        Put(out, "song         ", Seconds(info.song.endTick), " (", info.song.endTick, " ticks), then repeats from ",
            Seconds(info.song.loopTick), " (tick ", info.song.loopTick, ")\n");
    } else {
        Put(out, "song         does not loop within ", Seconds(info.song.endTick), "; played for that long\n");
    }
    out += "tracks       entries  loop at  transposes\n";
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        const TrackInfo& track = info.tracks[c];
        char row[64];
        std::snprintf(row, sizeof row, "  %u          %5zu  %7u  ", c + 1, track.entries.size(), track.loopEntry);
        Put(out, row, Transposes(track), "\n");
    }
    Put(out, "blocks       ", info.blocksUsed.size(), " used of ", info.blockCount, " in the file:");
    for (const uint8_t b : info.blocksUsed) Put(out, " ", static_cast<int>(b));
    out += "\n";
    Instruments(out, info);
    Put(out, "waveforms    ", info.waveformBytes / WaveformBytes, " (", info.waveformBytes, " bytes)\n");
    Put(out, "samples      ", info.sampleDataBytes, " bytes of sample data\n");
    for (uint32_t s = 0; s < SampleCount; ++s) {
        if (info.sampleLengths[s] == 0) continue;
        Put(out, "  ", s, "  ", info.sampleLengths[s], " bytes at ", info.sampleOffsets[s], "\n");
    }
    return out;
}
