#include "tools/webplay/player_core.h"

#include "tools/common/wav_file.h"
#include "tools/info/module_info.h"
#include "tools/play/playback.h"
#include "tools/render/module_bytes.h"
#include "tools/render/song_render.h"
#include "tools/render/voice_numbers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The page's functions: the WAV file's bytes in order, and how far its render has come.
extern "C" {
__attribute__((import_module("env"), import_name("player_wav_write"))) void PageWavWrite(const void* bytes,
                                                                                         uint32_t count);
__attribute__((import_module("env"), import_name("player_wav_progress"))) void PageWavProgress(uint32_t done,
                                                                                               uint32_t total);
}

namespace {

struct Core {
    std::vector<uint8_t> module;  // as the page wrote it
    std::string name;
    std::string error;
    std::string text;
    PlayChoice choice;
    PlayerStatus status;
    StereoSample frames[PlayerMaxFrames];
    int16_t scope[PlayerMaxFrames][VoiceCount];
};

Core core;

// Takes the module the page wrote; false with the reason in core.error when it is not one.
bool TakeModule(std::vector<uint8_t>& bytes) {
    bytes = std::move(core.module);
    core.module = {};
    return ModuleBytesTake(bytes, core.name, core.error);
}

AmigaModel Model(uint32_t model) {
    return model <= static_cast<uint32_t>(AmigaModel::A1200) ? static_cast<AmigaModel>(model) : AmigaModel::None;
}

// What each voice plays of the frames of the tick now playing, from `first` on: a voice is heard
// on one side only.
void CopyScope(uint32_t at, uint32_t first, uint32_t count) {
    for (uint32_t f = 0; f < count; ++f)
        for (uint32_t v = 0; v < VoiceCount; ++v) {
            const StereoAccumulator& a = VoiceMix[v][first + f];
            core.scope[at + f][v] = static_cast<int16_t>((a.left >> 16) + (a.right >> 16));
        }
}

}  // namespace

extern "C" {

uint8_t* PlayerModuleBuffer(uint32_t bytes) {
    if (bytes > ModuleFileMaxBytes + 1) return nullptr;
    core.module.assign(bytes, 0);
    return core.module.data();
}

char* PlayerNameBuffer(uint32_t bytes) {
    core.name.assign(bytes, '\0');
    return core.name.data();
}

uint32_t PlayerModuleLimit() { return ModuleFileMaxBytes; }

int32_t PlayerLoad() {
    std::vector<uint8_t> bytes;
    if (!TakeModule(bytes)) return 0;
    PlaybackStart(std::move(bytes), 1);
    core.choice.paused = false;
    playback.heard = VoicesHeard(core.choice.muted, core.choice.solo);
    std::fill(std::begin(playback.peaks), std::end(playback.peaks), 0);
    return 1;
}

const char* PlayerError() { return core.error.c_str(); }

int32_t PlayerModelByName() {
    AmigaModel model = AmigaModel::None;
    if (!core.name.empty() && !AmigaModelByName(core.name.c_str(), model)) return -1;
    return static_cast<int32_t>(model);
}

void PlayerFilter(uint32_t model, int32_t led) { AmigaFilterSetUp(playback.filter, Model(model), led != 0); }

void PlayerKey(uint32_t action, uint32_t voice) {
    if (action > static_cast<uint32_t>(PlayKeyAction::Quit)) return;
    PlaybackKey({static_cast<PlayKeyAction>(action), static_cast<uint8_t>(voice % VoiceCount)}, core.choice);
}

uint32_t PlayerFill(uint32_t frames) {
    frames = std::min(frames, PlayerMaxFrames);
    uint32_t done = 0;
    while (done < frames && !core.choice.paused && !playback.module.empty()) {
        if (playback.framesHanded == FramesPerTick && playback.tick >= playback.endTick) {
            playback.ended = true;
            break;
        }
        const uint32_t left =
            playback.framesHanded == FramesPerTick ? FramesPerTick : FramesPerTick - playback.framesHanded;
        const uint32_t count = std::min(frames - done, left);
        PlaybackFill(nullptr, reinterpret_cast<uint8_t*>(core.frames + done), static_cast<int>(count * BytesPerFrame));
        CopyScope(done, playback.framesHanded - count, count);
        done += count;
    }
    std::memset(core.frames + done, 0, (frames - done) * BytesPerFrame);
    std::memset(core.scope[done], 0, (frames - done) * sizeof core.scope[0]);
    return done;
}

const StereoSample* PlayerFrames() { return core.frames; }

const int16_t* PlayerScope() { return &core.scope[0][0]; }

const PlayerStatus* PlayerReport() {
    const PlayPlace place = PlaybackPlace();
    core.status = {static_cast<uint32_t>(playback.tick),
                   static_cast<uint32_t>(playback.endTick),
                   place.entry,
                   place.entries,
                   place.line,
                   core.choice.muted,
                   core.choice.solo,
                   core.choice.paused ? 1u : 0u,
                   playback.ended ? 1u : 0u,
                   {}};
    std::copy(std::begin(playback.peaks), std::end(playback.peaks), core.status.peaks);
    std::fill(std::begin(playback.peaks), std::end(playback.peaks), 0);
    return &core.status;
}

const char* PlayerInfo() {
    std::vector<uint8_t> bytes;
    if (!TakeModule(bytes)) return nullptr;
    ModuleInfo info;
    ModuleInfoOf(core.name, bytes, info);
    core.text = ModuleInfoText(info);
    return core.text.c_str();
}

int32_t PlayerWav(uint32_t model, int32_t led, uint32_t muted, uint32_t solo) {
    SoundOptions sound;
    sound.model = Model(model);
    sound.led = led != 0;
    sound.muted = static_cast<VoiceSet>(muted & AllVoices);
    sound.solo = static_cast<VoiceSet>(solo & AllVoices);
    std::vector<uint8_t> bytes;
    if (!TakeModule(bytes)) return 0;
    ModuleBytesStart(bytes);
    const uint64_t ticks = SongTicks(SongMeasure(), 1);
    ModuleBytesStart(bytes);
    const auto header = WavHeader(static_cast<uint32_t>(ticks * FramesPerTick));
    PageWavWrite(header.data(), WavHeaderBytes);
    SongRender render;
    render.mix = [](const StereoSample* frames, uint32_t count) {
        PageWavWrite(frames, count * BytesPerFrame);
        return true;
    };
    render.progress = [ticks](uint64_t done) {
        PageWavProgress(static_cast<uint32_t>(done), static_cast<uint32_t>(ticks));
    };
    return RenderSong(ticks, sound, render) ? 1 : 0;
}
}
