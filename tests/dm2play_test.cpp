// dm2play as a person runs it: under SDL's disk audio driver, the bytes it plays are dm2render's;
// files that are not modules are skipped; on a terminal its keys act and the terminal comes back
// as it was, after q and after Ctrl-C alike.

#include "tests/fixtures/run_tool.h"
#include "tools/filter/amiga_filter.h"
#include "tools/play/play_keys.h"
#include "tools/play/playback.h"
#include "tools/play/status_line.h"
#include "tools/render/module_bytes.h"
#include "tools/render/render_module.h"
#include "tools/render/song_length.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <fstream>

namespace {

const std::string Play = std::string(MORVEX_TOOLS_DIR) + "/dm2play";
const std::string Render = std::string(MORVEX_TOOLS_DIR) + "/dm2render";
const std::string Module = std::string(MORVEX_SOURCE_DIR) + "/tests/fixtures/handmade.dm2";
// The disk driver writes what it plays to a file; 1 ms per buffer plays about 20 times faster than
// real time.
const std::string DiskDriver = "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=1 SDL_DISKAUDIOFILE=";

uint64_t SongTicksOf(const std::string& path, uint32_t passes) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(StartModule(false, path, bytes, error)) << error;
    return SongTicks(SongMeasure(), passes);
}

// dm2render's PCM for the first `ticks` ticks.
std::string RenderedPcm(uint64_t ticks) {
    const ToolRun run = RunTool(Render + " " + Module + " --ticks " + std::to_string(ticks) + " -o -");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out.substr(44);
}

// dm2render's PCM for the first `ticks` ticks with `options`.
std::string RenderedPcm(uint64_t ticks, const std::string& options) {
    const ToolRun run = RunTool(Render + " " + Module + " " + options + " --ticks " + std::to_string(ticks) + " -o -");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out.substr(44);
}

// What the device was given: silence while the file loads, the rendered bytes, then nothing but
// silence. The silence before is skipped on both sides (the song may begin with silence too).
void ExpectPlayed(const std::string& played, const std::string& pcm, const std::string& what) {
    const size_t sound = pcm.find_first_not_of('\0');
    const size_t start = played.find_first_not_of('\0');
    ASSERT_NE(sound, std::string::npos) << what;
    ASSERT_NE(start, std::string::npos) << what << ": nothing played";
    ASSERT_EQ(start % BytesPerFrame, sound % BytesPerFrame) << what;
    const std::string heard = pcm.substr(sound);
    ASSERT_GE(played.size() - start, heard.size()) << what;
    EXPECT_TRUE(played.compare(start, heard.size(), heard) == 0) << what;
    EXPECT_EQ(played.find_first_not_of('\0', start + heard.size()), std::string::npos)
        << what << ": silence after the song";
}

TEST(Dm2Play, PlaysTheBytesDm2renderWritesForEachPassAndFilter) {
    const auto dir = ScratchDirectory("dm2play");
    const std::string device = (dir / "device.raw").string();
    struct Case {
        std::string options;
        uint32_t passes;
        AmigaModel model;
        bool led;
    };
    const Case cases[] = {
        {"--no-ui", 1, AmigaModel::None, false},
        {"", 1, AmigaModel::None, false},  // not a terminal: no status line either
        {"--no-ui --loops 2", 2, AmigaModel::None, false},
        {"--no-ui --amiga a500 --led", 1, AmigaModel::A500, true},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(DiskDriver + device + " " + Play + " " + c.options + " " + Module);
        ASSERT_EQ(run.exitCode, 0) << c.options << ": " << run.err;
        EXPECT_EQ(run.out.find('\033'), std::string::npos) << c.options << ": no status line without a terminal";
        std::string pcm = RenderedPcm(SongTicksOf(Module, c.passes));
        AmigaFilter filter;
        AmigaFilterSetUp(filter, c.model, c.led);
        AmigaFilterRun(filter, reinterpret_cast<StereoSample*>(pcm.data()), pcm.size() / BytesPerFrame);
        ExpectPlayed(ReadWholeFile(device), pcm, c.options);
    }
    std::filesystem::remove_all(dir);
}

TEST(Dm2Play, SkipsWhatIsNotAModuleAndSaysWhenThereIsNoSoundDevice) {
    const auto dir = ScratchDirectory("dm2play-bad");
    const std::string device = (dir / "device.raw").string();
    const std::string junk = (dir / "junk.dm2").string();
    std::ofstream(junk) << "not a module";
    const ToolRun mixed = RunTool(DiskDriver + device + " " + Play + " --no-ui " + junk + " " + Module);
    EXPECT_EQ(mixed.exitCode, 0);
    EXPECT_NE(mixed.err.find("dm2play: " + junk + ": not a module: no \".FNL\" tag at offset 0 or 3014\n"),
              std::string::npos)
        << mixed.err;
    ExpectPlayed(ReadWholeFile(device), RenderedPcm(SongTicksOf(Module, 1)), "after the skipped file");

    const ToolRun none = RunTool(DiskDriver + device + " " + Play + " --no-ui " + junk + " " + junk + "x");
    EXPECT_EQ(none.exitCode, 1) << "nothing could be played";

    const ToolRun noDevice = RunTool("SDL_AUDIODRIVER=no-such-driver " + Play + " --no-ui " + Module);
    EXPECT_EQ(noDevice.exitCode, 1);
    EXPECT_EQ(noDevice.err.rfind("dm2play: no sound device: ", 0), 0u) << noDevice.err;

    for (const char* arguments : {"", "--loops 0 x.dm2", "--amiga a600 x.dm2", "--loops many x.dm2"}) {
        const ToolRun bad = RunTool(Play + " " + arguments);
        EXPECT_EQ(bad.exitCode, 1) << arguments;
        EXPECT_EQ(bad.err.rfind("dm2play: ", 0), 0u) << arguments << ": " << bad.err;
    }
    std::filesystem::remove_all(dir);
}

TEST(Dm2Play, KeysAndTheStatusLine) {
    const std::vector<PlayKey> keys = PlayKeysRead(" 2$np\033[C\033[D\033OCqx");
    const PlayKeyAction expected[] = {PlayKeyAction::Pause, PlayKeyAction::Mute,     PlayKeyAction::Solo,
                                      PlayKeyAction::Next,  PlayKeyAction::Previous, PlayKeyAction::Forward,
                                      PlayKeyAction::Back,  PlayKeyAction::Forward,  PlayKeyAction::Quit};
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(keys[k].action, expected[k]) << k;
    EXPECT_EQ(keys[1].voice, 1);
    EXPECT_EQ(keys[2].voice, 3);

    PlayStatus status{"/music/a-rather-long-module-name.dm2",
                      11,
                      40,
                      7,
                      42 * TicksPerSecond + 20,
                      112 * TicksPerSecond,
                      {32767, 0, 4096, 32767},
                      0b0111,
                      false};
    const std::string line = StatusLine(status);
    EXPECT_EQ(line, "> ~module-name.dm2 012/040 07 0:42/1:52 1[######] 2[      ] 3[####  ] 4[muted-]");
    EXPECT_LE(line.size(), 80u);
    status.paused = true;
    EXPECT_EQ(StatusLine(status).rfind("|| ", 0), 0u);
    EXPECT_EQ(MeterLevel(0), 0u);
    EXPECT_EQ(MeterLevel(32767), MeterBars);
    EXPECT_EQ(MeterLevel(1), 0u) << "below the meter's range";
}

// A key while the song plays: from the next tick the player plays what dm2render renders there with
// the options the key stands for; a seek lands where rendering from the start lands, whether it
// goes on from where it is or starts again.
TEST(Dm2Play, KeysChangeWhatPlaysFromTheNextTick) {
    struct Case {
        const char* name;
        PlayKey key;
        uint64_t keyTick;   // ticks played before the key
        uint64_t nextTick;  // the tick played after it
        const char* options;
    };
    const Case cases[] = {
        {"forward", {PlayKeyAction::Forward, 0}, 100, 100 + SeekTicks, ""},
        {"back", {PlayKeyAction::Back, 0}, 400, 400 - SeekTicks, ""},
        {"back past the start", {PlayKeyAction::Back, 0}, 100, 0, ""},
        {"forward past the end", {PlayKeyAction::Forward, 0}, SongTicksOf(Module, 1) - 10, SongTicksOf(Module, 1), ""},
        {"mute 2", {PlayKeyAction::Mute, 1}, 300, 300, "--mute 2"},
        {"solo 4", {PlayKeyAction::Solo, 3}, 300, 300, "--solo 4"},
    };
    std::string file = ReadWholeFile(Module);
    const uint64_t end = SongTicksOf(Module, 1);
    const std::string all = RenderedPcm(end);
    constexpr uint32_t TickBytes = FramesPerTick * BytesPerFrame;
    constexpr uint64_t Heard = 50;  // ticks compared after the key
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(file.begin(), file.end());
        std::string error;
        ASSERT_TRUE(ModuleBytesTake(bytes, Module, error)) << error;
        PlaybackStart(std::move(bytes), 1);
        playback.heard = AllVoices;
        std::string played(c.keyTick * TickBytes, '\0');
        PlaybackFill(nullptr, reinterpret_cast<uint8_t*>(played.data()), static_cast<int>(played.size()));
        EXPECT_EQ(played, all.substr(0, played.size())) << c.name << ": before the key";
        PlayChoice choice{false, 0, 0};
        PlaybackKey(c.key, choice);
        std::string after(Heard * TickBytes, '\0');
        PlaybackFill(nullptr, reinterpret_cast<uint8_t*>(after.data()), static_cast<int>(after.size()));
        const uint64_t last = std::min(c.nextTick + Heard, end);
        const std::string expected =
            last > c.nextTick ? RenderedPcm(last, c.options).substr(c.nextTick * TickBytes) : std::string();
        EXPECT_EQ(after.substr(0, expected.size()), expected) << c.name;
        EXPECT_EQ(after.find_first_not_of('\0', expected.size()), std::string::npos)
            << c.name << ": silence after the end";
        EXPECT_EQ(playback.ended, last < c.nextTick + Heard) << c.name;
    }
}

// dm2play on a pseudo-terminal, as in a terminal window.
struct PtyRun {
    pid_t pid;
    int master;
    std::string seen;
};

PtyRun StartOnPty() {
    PtyRun run{-1, -1, {}};
    winsize size{24, 100, 0, 0};
    run.pid = forkpty(&run.master, nullptr, nullptr, &size);
    if (run.pid == 0) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);  // played in real time, and only the keys matter here
        execl(Play.c_str(), Play.c_str(), "--loops", "5", Module.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return run;
}

// Reads the terminal until `text` has been shown after what was seen so far, for up to 10 s.
bool WaitFor(PtyRun& run, const std::string& text) {
    const size_t from = run.seen.size();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (run.seen.find(text, from) != std::string::npos) return true;
        pollfd input{run.master, POLLIN, 0};
        if (poll(&input, 1, 100) <= 0) continue;
        char bytes[4096];
        const ssize_t got = read(run.master, bytes, sizeof bytes);
        if (got <= 0) return run.seen.find(text, from) != std::string::npos;
        run.seen.append(bytes, static_cast<size_t>(got));
    }
    return false;
}

void Send(const PtyRun& run, const std::string& keys) {
    ASSERT_EQ(write(run.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

TEST(Dm2Play, OnATerminalKeysActAndTheTerminalIsRestoredAfterQuitAndCtrlC) {
    struct Case {
        const char* name;
        std::string key;
        bool bySignal;
    };
    for (const Case& c : {Case{"q", "q", false}, Case{"Ctrl-C", "\003", true}}) {
        PtyRun run = StartOnPty();
        ASSERT_GT(run.pid, 0);
        ASSERT_TRUE(WaitFor(run, "4[")) << c.name << ": a status line; seen: " << run.seen;
        termios during{};
        tcgetattr(run.master, &during);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << c.name << ": single keys, no echo";
        Send(run, "2");
        EXPECT_TRUE(WaitFor(run, "2[muted")) << c.name;
        Send(run, "@");
        EXPECT_TRUE(WaitFor(run, "1[muted")) << c.name << ": voice 2 alone";
        Send(run, c.key);
        WaitFor(run, "\033[?25h");
        int status = 0;
        ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
        if (c.bySignal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << c.name << ": " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": " << status;
        }
        termios after{};
        tcgetattr(run.master, &after);
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << c.name;
        EXPECT_NE(run.seen.find("\033[?25h"), std::string::npos) << c.name << ": the cursor shown again";
        close(run.master);
    }
}

}  // namespace
