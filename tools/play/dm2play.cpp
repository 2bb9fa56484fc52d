// dm2play: plays modules through the speakers, through the show's own render path, with a status
// line and keys on a terminal.

#include "tools/common/tool_arguments.h"
#include "tools/play/play_keys.h"
#include "tools/play/playback.h"
#include "tools/play/status_line.h"
#include "tools/play/terminal.h"
#include "tools/render/module_file.h"
#include "tools/render/sound_options.h"

#include <SDL.h>
#include <cxxopts.hpp>

#include <unistd.h>
#include <iostream>

namespace {

// How often the status line is redrawn and keys are read.
constexpr int32_t StatusEveryMs = 100;
// Frames the device asks for at a time: 23 ms, small enough for keys to act at once.
constexpr uint16_t DeviceFrames = 1024;
// Time for the device to play what it holds once the song has ended.
constexpr uint32_t DrainMs = 3 * DeviceFrames * 1000 / OutputRate;

struct PlayRequest {
    std::vector<std::string> files;
    bool noUi = false;
    SoundOptions sound;
};

enum class PlayEnd : uint8_t { Ended, Next, Previous, Quit };

struct Listener {
    SDL_AudioDeviceID device;
    bool ui;
    PlayChoice choice;
};

int ParseArguments(int argc, char** argv, PlayRequest& request) {
    cxxopts::Options options("dm2play", "Plays music modules through the speakers, exactly as the show plays them.");
    options.custom_help("[--loops N] [--no-ui] [--amiga a500|a1200] [--led]");
    options.positional_help("FILE...");
    options.add_options()("no-ui", "no status line and no keys, as for a pipe")(
        "files", "", cxxopts::value<std::vector<std::string>>());
    SoundOptionsAdd(options, false);
    AddStandardOptions(options);
    options.parse_positional({"files"});
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args,
                                "\nKeys: space pauses, 1-4 mute a voice, shift+1-4 (!@#$) solo one, n and p go to the "
                                "next and previous file,\nleft and right seek by 5 seconds, q quits.\nA song ends "
                                "where it comes back to a line it has played; one that does not within " +
                                    std::to_string(SongCapTicks / TicksPerSecond / 60) +
                                    " minutes\nplays for that long. Without a terminal there is no status line. A file "
                                    "that is not a module is skipped with one line saying why.\n"))
            return -1;
        if (!args.count("files")) throw cxxopts::exceptions::exception("no FILE given");
        request.files = args["files"].as<std::vector<std::string>>();
        SoundOptionsRead(args, request.sound);
        request.noUi = args.count("no-ui") != 0;
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("dm2play", e.what());
    }
    return 0;
}

bool OpenDevice(SDL_AudioDeviceID& device) {
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = OutputRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = DeviceFrames;
    wanted.callback = PlaybackFill;
    SDL_AudioSpec got;
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    return device != 0;
}

PlayStatus Snapshot(const std::string& file, const Listener& listener) {
    PlayStatus status{};
    status.file = file;
    const PlayPlace place = PlaybackPlace();
    status.entry = place.entry;
    status.entries = place.entries;
    status.line = place.line;
    status.tick = playback.tick;
    status.totalTicks = playback.endTick;
    for (uint32_t v = 0; v < VoiceCount; ++v) {
        status.peaks[v] = playback.peaks[v];
        playback.peaks[v] = 0;
    }
    status.heard = playback.heard;
    status.paused = listener.choice.paused;
    return status;
}

// Acts on one key; returns true with `end` set when it ends this file.
bool HandleKey(const PlayKey& key, Listener& listener, PlayEnd& end) {
    SDL_LockAudioDevice(listener.device);
    PlaybackKey(key, listener.choice);
    if (key.action == PlayKeyAction::Pause) SDL_PauseAudioDevice(listener.device, listener.choice.paused ? 1 : 0);
    SDL_UnlockAudioDevice(listener.device);
    if (key.action == PlayKeyAction::Next) end = PlayEnd::Next;
    if (key.action == PlayKeyAction::Previous) end = PlayEnd::Previous;
    if (key.action == PlayKeyAction::Quit) end = PlayEnd::Quit;
    return end != PlayEnd::Ended;
}

PlayEnd PlayLoaded(const std::string& file, Listener& listener) {
    SDL_PauseAudioDevice(listener.device, listener.choice.paused ? 1 : 0);
    for (;;) {
        PlayEnd end = PlayEnd::Ended;
        if (listener.ui) {
            for (const PlayKey& key : PlayKeysRead(TerminalReadKeys(StatusEveryMs)))
                if (HandleKey(key, listener, end)) return end;
        } else {
            SDL_Delay(StatusEveryMs);
        }
        SDL_LockAudioDevice(listener.device);
        const PlayStatus status = Snapshot(file, listener);
        const bool ended = playback.ended;
        SDL_UnlockAudioDevice(listener.device);
        if (listener.ui) TerminalShowLine(StatusLine(status));
        if (ended) {
            SDL_Delay(DrainMs);
            return end;
        }
    }
}

// Reads and checks the module and starts it; on failure says why in `error`.
bool Load(const std::string& path, uint32_t passes, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadModuleFile(path, bytes, error)) return false;
    PlaybackStart(std::move(bytes), passes);
    return true;
}

// Plays the files in order, n and p moving through them; returns the number that could not be played.
size_t PlayFiles(const std::vector<std::string>& files, uint32_t loops, Listener& listener) {
    std::vector<bool> failed(files.size(), false);
    size_t bad = 0;
    ptrdiff_t step = 1;
    for (ptrdiff_t at = 0; at >= 0 && at < static_cast<ptrdiff_t>(files.size()); at += step) {
        const std::string& file = files[static_cast<size_t>(at)];
        if (failed[static_cast<size_t>(at)]) continue;
        std::string error;
        SDL_LockAudioDevice(listener.device);
        const bool loaded = Load(file, loops, error);
        SDL_UnlockAudioDevice(listener.device);
        if (!loaded) {
            if (listener.ui) TerminalShowLine("");
            std::cerr << "dm2play: " << error << '\n';
            failed[static_cast<size_t>(at)] = true;
            bad += 1;
            if (step < 0 && at == 0) step = 1, at = -1;
            continue;
        }
        if (!listener.ui) std::cout << file << "  " << ClockText(playback.endTick) << std::endl;
        const PlayEnd end = PlayLoaded(file, listener);
        SDL_PauseAudioDevice(listener.device, 1);
        if (end == PlayEnd::Quit) break;
        step = end == PlayEnd::Previous ? -1 : 1;
        if (step < 0 && at == 0) at = -1, step = 1;
    }
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    PlayRequest request;
    if (const int code = ParseArguments(argc, argv, request); code != 0) return code < 0 ? 0 : code;
    Listener listener{0, false, {false, 0, 0}};
    if (!OpenDevice(listener.device)) {
        std::cerr << "dm2play: no sound device: " << SDL_GetError() << '\n';
        return 1;
    }
    AmigaFilterSetUp(playback.filter, request.sound.model, request.sound.led);
    playback.heard = AllVoices;
    listener.ui = !request.noUi && isatty(STDOUT_FILENO) && TerminalTakeKeys();
    const size_t bad = PlayFiles(request.files, request.sound.loops, listener);
    TerminalRestore();
    SDL_CloseAudioDevice(listener.device);
    SDL_Quit();
    return bad == request.files.size() ? 1 : 0;
}
