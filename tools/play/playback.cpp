#include "tools/play/playback.h"

#include "replayer/replayer_state.h"
#include "tools/render/module_bytes.h"
#include "tools/render/voice_numbers.h"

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

void PlaybackStart(std::vector<uint8_t> bytes, uint32_t passes) {
    playback.module = std::move(bytes);
    ModuleBytesStart(playback.module);
    playback.song = SongMeasure();
    playback.endTick = SongTicks(playback.song, passes);
    ModuleBytesStart(playback.module);
    playback.tick = 0;
    PlaybackSeek(0);
}

void PlaybackSeek(uint64_t tick) {
    const uint64_t to = std::min(tick, playback.endTick);
    if (to < playback.tick) {
        ModuleBytesStart(playback.module);
        playback.tick = 0;
    }
    for (; playback.tick < to; ++playback.tick) RenderVoicesTick();
    AmigaFilterClear(playback.filter);
    playback.framesHanded = FramesPerTick;
    playback.ended = false;
}

void PlaybackKey(const PlayKey& key, PlayChoice& choice) {
    const auto voice = static_cast<VoiceSet>(1u << key.voice);
    switch (key.action) {
        case PlayKeyAction::Pause:
            choice.paused = !choice.paused;
            break;
        case PlayKeyAction::Mute:
            choice.muted ^= voice;
            break;
        case PlayKeyAction::Solo:
            choice.solo = choice.solo == voice ? 0 : voice;
            break;
        case PlayKeyAction::Back:
            PlaybackSeek(playback.tick > SeekTicks ? playback.tick - SeekTicks : 0);
            break;
        case PlayKeyAction::Forward:
            PlaybackSeek(playback.tick + SeekTicks);
            break;
        default:
            break;
    }
    playback.heard = VoicesHeard(choice.muted, choice.solo);
}

PlayPlace PlaybackPlace() {
    const ChannelState& first = channels[0];
    return {first.trackPos > 0 ? static_cast<uint32_t>(first.trackPos) / TrackEntryBytes : 0,
            static_cast<uint32_t>(first.trackLength > 0 ? first.trackLength : 0) / TrackEntryBytes,
            first.lineOffset > 0 ? static_cast<uint32_t>(first.lineOffset) / LineBytes - 1 : 0};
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
