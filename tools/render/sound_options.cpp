#include "tools/render/sound_options.h"

#include "tools/common/tool_arguments.h"
#include "tools/render/voice_numbers.h"

namespace {

// Passes of a song, and seconds of a fade, that a command line may ask for.
constexpr uint64_t MaxLoops = 1000;
constexpr double MaxFadeSeconds = 3600;

[[noreturn]] void Refuse(const std::string& message) { throw cxxopts::exceptions::exception(message); }

VoiceSet Voices(const cxxopts::ParseResult& args, const char* option) {
    VoiceSet voices = 0;
    std::string error;
    if (args.count(option) && !VoiceListParse(args[option].as<std::string>(), voices, error))
        Refuse(std::string("--") + option + ": " + error);
    return voices;
}

}  // namespace

void SoundOptionsAdd(cxxopts::Options& options, bool render) {
    options.add_options()("loops", "play the song N times through its loop (default 1)", cxxopts::value<std::string>(),
                          "N")("amiga", "the low-pass filter of an Amiga 500's or 1200's audio output (a500, a1200)",
                               cxxopts::value<std::string>(),
                               "MODEL")("led", "the Amiga's switchable \"LED\" filter as well");
    if (!render) return;
    options.add_options()("fade", "fade out over the last S seconds (such as 2.5)", cxxopts::value<std::string>(), "S")(
        "mute", "leave out these voices, numbered 1 to 4 (1,3)", cxxopts::value<std::string>(), "LIST")(
        "solo", "play only these voices", cxxopts::value<std::string>(), "LIST")(
        "stems", "also write DIR/voice1.wav to voice4.wav, each voice alone", cxxopts::value<std::string>(), "DIR");
}

void SoundOptionsRead(const cxxopts::ParseResult& args, SoundOptions& sound) {
    if (args.count("loops")) {
        sound.loops = static_cast<uint32_t>(CountArgument("--loops", args["loops"].as<std::string>(), 1, MaxLoops));
        sound.loopsGiven = true;
    }
    if (args.count("amiga") && !AmigaModelByName(args["amiga"].as<std::string>().c_str(), sound.model))
        Refuse("--amiga: give a500 or a1200");
    sound.led = args.count("led") != 0;
    if (args.count("fade")) {
        sound.fadeSeconds = SecondsArgument("--fade", args["fade"].as<std::string>(), MaxFadeSeconds);
    }
    sound.muted = Voices(args, "mute");
    sound.solo = Voices(args, "solo");
    if (args.count("stems")) sound.stemsDir = args["stems"].as<std::string>();
}
