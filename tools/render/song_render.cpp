#include "tools/render/song_render.h"

#include "paula/block_render.h"
#include "tools/render/voice_numbers.h"

namespace {

// Ticks between progress reports.
constexpr uint64_t ProgressEveryTicks = 500;

struct Shaping {
    VoiceSet heard;
    AmigaFilter mixFilter;
    AmigaFilter stemFilters[VoiceCount];
    uint64_t fadeFrom;    // the first frame of the fade
    uint64_t fadeFrames;  // 0: no fade
    uint64_t totalFrames;
};

// The fade: a straight line from full level down to silence at the last frame.
void Fade(const Shaping& shaping, uint64_t firstFrame, StereoSample* frames, uint32_t count) {
    if (shaping.fadeFrames == 0) return;
    for (uint32_t f = 0; f < count; ++f) {
        const uint64_t at = firstFrame + f;
        if (at < shaping.fadeFrom) continue;
        const auto left = static_cast<int64_t>(shaping.totalFrames - at - 1);
        const auto span = static_cast<int64_t>(shaping.fadeFrames);
        frames[f] = {static_cast<int16_t>(frames[f].left * left / span),
                     static_cast<int16_t>(frames[f].right * left / span)};
    }
}

bool ShowFrames(uint64_t ticks, SongRender& render) {
    for (uint64_t done = 0; done < ticks;) {
        const auto count = static_cast<uint32_t>(ticks - done < TicksPerBlock ? ticks - done : TicksPerBlock);
        RenderTicks(count);
        if (!render.mix(paulaState.outputBlock, count * FramesPerTick)) return false;
        done += count;
        if (render.progress && done % ProgressEveryTicks == 0) render.progress(done);
    }
    return true;
}

bool ShapedTick(Shaping& shaping, uint64_t tick, SongRender& render) {
    static StereoSample frames[FramesPerTick];
    RenderVoicesTick();
    const uint64_t first = tick * FramesPerTick;
    if (render.mix) {
        ConvertVoices(shaping.heard, frames);
        AmigaFilterRun(shaping.mixFilter, frames, FramesPerTick);
        Fade(shaping, first, frames, FramesPerTick);
        if (!render.mix(frames, FramesPerTick)) return false;
    }
    for (uint32_t v = 0; v < VoiceCount; ++v) {
        if (!render.stems[v]) continue;
        ConvertVoices(static_cast<VoiceSet>(1u << v), frames);
        AmigaFilterRun(shaping.stemFilters[v], frames, FramesPerTick);
        Fade(shaping, first, frames, FramesPerTick);
        if (!render.stems[v](frames, FramesPerTick)) return false;
    }
    return true;
}

}  // namespace

bool RenderSong(uint64_t ticks, const SoundOptions& sound, SongRender& render) {
    bool stems = false;
    for (const FrameSink& stem : render.stems) stems = stems || static_cast<bool>(stem);
    if (!stems && !SoundOptionsChangeFrames(sound)) return ShowFrames(ticks, render);

    static Shaping shaping;
    shaping.heard = VoicesHeard(sound.muted, sound.solo);
    AmigaFilterSetUp(shaping.mixFilter, sound.model, sound.led);
    for (AmigaFilter& filter : shaping.stemFilters) AmigaFilterSetUp(filter, sound.model, sound.led);
    shaping.totalFrames = ticks * FramesPerTick;
    shaping.fadeFrames = static_cast<uint64_t>(sound.fadeSeconds * OutputRate);
    if (shaping.fadeFrames > shaping.totalFrames) shaping.fadeFrames = shaping.totalFrames;
    shaping.fadeFrom = shaping.totalFrames - shaping.fadeFrames;
    for (uint64_t tick = 0; tick < ticks; ++tick) {
        if (!ShapedTick(shaping, tick, render)) return false;
        if (render.progress && (tick + 1) % ProgressEveryTicks == 0) render.progress(tick + 1);
    }
    return true;
}
