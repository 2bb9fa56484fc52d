#include "tools/play/playback.h"

#include "tools/render/module_file.h"
#include "tools/render/render_module.h"

#include <algorithm>
#include <cstring>

Playback playback;

namespace {

void RenderNextTick() {
    RenderVoicesTick();
    ConvertVoices(playback.heard, playback.tickFrames);
    AmigaFilterRun(playback.filter, playback.tickFrames, FramesPerTick);
    for (uint32_t v = 0; v < VoiceCount; ++v) playback.peaks[v] = std::max(playback.peaks[v], VoicePeak(v));
    playback.framesHanded = 0;
    playback.tick += 1;
}

}  // namespace

bool PlaybackLoad(const std::string& path, uint32_t passes, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadModuleFile(path, bytes, error)) return false;
    playback.module = std::move(bytes);
    RestartModule(false, playback.module);
    playback.song = SongMeasure();
    playback.endTick = SongTicks(playback.song, passes);
    PlaybackSeek(0);
    return true;
}

void PlaybackSeek(uint64_t tick) {
    RestartModule(false, playback.module);
    for (playback.tick = 0; playback.tick < std::min(tick, playback.endTick); ++playback.tick) RenderVoicesTick();
    AmigaFilterClear(playback.filter);
    playback.framesHanded = FramesPerTick;
    playback.ended = false;
}

void PlaybackFill(void*, uint8_t* stream, int bytes) {
    auto* out = reinterpret_cast<StereoSample*>(stream);
    auto frames = static_cast<uint32_t>(bytes) / BytesPerFrame;
    while (frames > 0) {
        if (playback.framesHanded == FramesPerTick) {
            if (playback.tick >= playback.endTick) {
                playback.ended = true;
                std::memset(out, 0, frames * BytesPerFrame);
                return;
            }
            RenderNextTick();
        }
        const uint32_t count = std::min(frames, FramesPerTick - playback.framesHanded);
        std::memcpy(out, playback.tickFrames + playback.framesHanded, count * BytesPerFrame);
        playback.framesHanded += count;
        out += count;
        frames -= count;
    }
}
