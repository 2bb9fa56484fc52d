#include "tools/play/status_line.h"

#include <cmath>
#include <cstdio>

namespace {

// Columns a long file name is cut to, its end kept.
constexpr size_t NameColumns = 16;

std::string ShortName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() <= NameColumns ? name : "~" + name.substr(name.size() - (NameColumns - 1));
}

std::string Meter(uint32_t voice, int32_t peak, bool heard) {
    std::string bars = heard ? std::string(MeterLevel(peak), '#') : std::string("muted");
    bars.resize(MeterBars, heard ? ' ' : '-');
    return std::to_string(voice + 1) + "[" + bars + "]";
}

}  // namespace

uint32_t MeterLevel(int32_t peak) {
    if (peak <= 0) return 0;
    const double db = 20 * std::log10(peak / 32767.0);
    const double share = 1 + db / MeterRangeDb;
    if (share <= 0) return 0;
    const auto bars = static_cast<uint32_t>(std::lround(share * MeterBars));
    return bars > MeterBars ? MeterBars : bars;
}

std::string ClockText(uint64_t ticks) {
    const uint64_t seconds = ticks / TicksPerSecond;
    char text[24];
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

std::string StatusLine(const PlayStatus& status) {
    char place[40];
    std::snprintf(place, sizeof place, "%03u/%03u %02u", status.entry + 1, status.entries, status.line);
    std::string line = (status.paused ? "|| " : "> ") + ShortName(status.file) + " " + place + " " +
                       ClockText(status.tick) + "/" + ClockText(status.totalTicks);
    for (uint32_t v = 0; v < VoiceCount; ++v) line += " " + Meter(v, status.peaks[v], (status.heard >> v & 1) != 0);
    return line;
}
