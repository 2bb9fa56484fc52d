// The native show end to end, as a person sees and hears it: the executable under a virtual X
// screen, its sound played into a null sink and recorded from the sink's monitor.

#include "tests/e2e/child_process.h"
#include "tests/e2e/pcm_match.h"
#include "tests/e2e/show_picture.h"
#include "tests/e2e/virtual_servers.h"
#include "tests/e2e/x_client.h"
#include "tests/fixtures/run_tool.h"
#include "tools/common/wav_file.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* WindowName = "Morvex!";
constexpr uint32_t FramesPerSecond = 44100;
// Bounds of every wait for the show.
constexpr auto AppearLimit = 20s;
constexpr auto ExitLimit = 10s;
// How long the picture is watched in each phase, and how often.
constexpr auto LookInterval = 250ms;
constexpr int MovingLooks = 10;
constexpr int FrozenLooks = 8;
// The window learns of a focus change a moment after it happens.
constexpr auto FocusSettle = 600ms;
// The virtual screen refreshes 60 times a second; no more frames than that may reach it.
constexpr double MaxFrameRate = 75;

std::string ScreenSize(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

struct Look {
    RgbImage screen;
    ShowReading reading;
    double seconds;  // since the show started
};

// A test's files: kept when it has failed, to be looked at, removed when it passes.
struct RunFiles {
    std::filesystem::path dir;
    ~RunFiles() {
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
    }
};

// One run of the show on a virtual screen of the given size, with or without a sound server.
class ShowRun {
public:
    ShowRun(const std::string& name, uint32_t width, uint32_t height, bool sound, EnvironmentChanges environment = {},
            std::vector<std::string> arguments = {})
        : files_{ScratchDirectory("sdl-show-" + name)},
          dir_(files_.dir),
          screen_(width, height, dir_),
          environment_(std::move(environment)),
          arguments_(std::move(arguments)) {
        if (sound) {
            sink_ = std::make_unique<NullSinkServer>(dir_);
            if (sink_->Ready()) recorder_ = std::make_unique<SinkRecorder>(*sink_, dir_ / "sink.raw");
        }
    }

    // Starts the show and waits until its window shows the picture.
    ::testing::AssertionResult Start() {
        if (screen_.Display().empty()) return ::testing::AssertionFailure() << "the virtual X screen did not start";
        if (sink_ && !sink_->Ready()) return ::testing::AssertionFailure() << "the sound server did not start";
        if (recorder_ && !recorder_->Started()) return ::testing::AssertionFailure() << "the recorder did not start";
        x_ = std::make_unique<XClient>(screen_.Display());
        if (!x_->Connected()) return ::testing::AssertionFailure() << "no connection to " << screen_.Display();
        ChildOptions options;
        options.stdoutFile = dir_ / "show.out";
        options.stderrFile = dir_ / "show.err";
        options.environment = {{"DISPLAY", screen_.Display()},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"XDG_RUNTIME_DIR", dir_.string()},
                               {"SDL_VIDEODRIVER", "x11"},
                               {"SDL_AUDIODRIVER", "pulseaudio"},
                               // Without a sound server the show finds no sound device at all.
                               {"PULSE_SERVER", sink_ ? sink_->Address() : "unix:" + (dir_ / "none").string()}};
        options.environment.insert(environment_.begin(), environment_.end());
        started_ = Clock::now();
        std::vector<std::string> argv{MORVEX_SHOW_PATH};
        argv.insert(argv.end(), arguments_.begin(), arguments_.end());
        show_ = std::make_unique<ChildProcess>(argv, options);
        if (!show_->Started()) return ::testing::AssertionFailure() << "the show did not start";
        // Its window shows first the colour of the cleared screen, through the start-up's pause.
        std::string lastFault = "no window";
        const bool appeared = WaitUntil(AppearLimit, [&] {
            window_ = x_->FindViewable(WindowName);
            if (window_ == 0) return false;
            const Look look = LookAt();
            lastFault = look.reading.faults.empty() ? "" : look.reading.faults[0];
            return lastFault.empty();
        });
        if (!appeared)
            return ::testing::AssertionFailure()
                   << "no picture within the bound (" << lastFault << "); " << ShowErrors();
        return ::testing::AssertionSuccess();
    }

    Look LookAt();
    // Where the picture is to be: in a box of its own (a window), or fitted to the whole screen.
    void ExpectPictureIn(std::optional<PictureBox> box) { expected_ = box; }
    XClient& X() { return *x_; }
    XWindowId ShowWindow() const { return window_; }
    ChildProcess& Show() { return *show_; }
    double SecondsSinceStart() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }
    std::string ShowErrors() const { return "show's stderr: " + ReadWholeFile(dir_ / "show.err"); }

    // Waits for the end of the show: its exit code, or a message.
    std::string Ended() {
        const std::optional<int> status = show_->WaitExit(ExitLimit);
        return status ? DescribeStatus(*status) : "still running after the bound";
    }

    std::string Recording() { return recorder_ ? recorder_->Finish() : ""; }

private:
    RunFiles files_;  // first, so that it goes last, once the servers have ended
    std::filesystem::path dir_;
    VirtualScreen screen_;
    EnvironmentChanges environment_;
    std::vector<std::string> arguments_;
    std::optional<PictureBox> expected_;
    std::unique_ptr<NullSinkServer> sink_;
    std::unique_ptr<SinkRecorder> recorder_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<ChildProcess> show_;
    XWindowId window_ = 0;
    Clock::time_point started_;
};

// The screen as it is now, read as the show's picture where the fitted box lies.
Look ShowRun::LookAt() {
    Look look{x_->Screenshot(), {}, SecondsSinceStart()};
    const std::optional<PictureBox> box = FindPicture(look.screen);
    const PictureBox fitted = expected_.value_or(FittedPicture(look.screen.width, look.screen.height));
    if (!box) {
        look.reading.faults.push_back("the screen is black");
    } else if (box->x != fitted.x || box->y != fitted.y || box->width != fitted.width || box->height != fitted.height) {
        look.reading.faults.push_back(
            "the picture covers " + ScreenSize(box->width, box->height) + " at " + ScreenSize(box->x, box->y) +
            ", not the centred " + ScreenSize(fitted.width, fitted.height) + " at " + ScreenSize(fitted.x, fitted.y));
    } else {
        look.reading = ReadShowPicture(SamplePicture(look.screen, fitted));
    }
    return look;
}

std::vector<Look> Watch(ShowRun& run, int count) {
    std::vector<Look> looks;
    for (int k = 0; k < count; ++k) {
        looks.push_back(run.LookAt());
        std::this_thread::sleep_for(LookInterval);
    }
    return looks;
}

void ExpectTheShowsPicture(const std::vector<Look>& looks) {
    for (const Look& look : looks)
        for (const std::string& fault : look.reading.faults) ADD_FAILURE() << "at " << look.seconds << " s: " << fault;
}

// The logo shows both its frames and the pager types: the glyphs' fill grows.
void ExpectMoving(const std::vector<Look>& looks) {
    bool logoFrames[2] = {false, false};
    uint32_t growths = 0;
    for (size_t k = 0; k < looks.size(); ++k) {
        if (looks[k].reading.logoFrame >= 0) logoFrames[looks[k].reading.logoFrame] = true;
        if (k > 0 && looks[k].reading.glyphFill > looks[k - 1].reading.glyphFill) ++growths;
    }
    EXPECT_TRUE(logoFrames[0] && logoFrames[1]) << "the logo did not change its frame";
    EXPECT_GE(growths, 2u) << "the pager did not type";
}

// Frames the show presents in a second, counted over a span.
double PresentRate(ShowRun& run) {
    constexpr auto span = 2s;
    return run.X().CountPresents(run.ShowWindow(), span) / std::chrono::duration<double>(span).count();
}

std::vector<uint32_t> ReferenceMusic(double seconds) {
    const auto dir = ScratchDirectory("sdl-show-reference");
    const auto file = dir / "music.wav";
    const ToolRun render = RunTool(std::string(MORVEX_TOOLS_DIR) + "/dm2render --embedded --seconds " +
                                   std::to_string(static_cast<int>(seconds)) + " -o " + file.string());
    EXPECT_EQ(render.exitCode, 0) << render.err;
    const std::string wav = ReadWholeFile(file);
    std::filesystem::remove_all(dir);
    return PcmFrames(wav.size() > WavHeaderBytes ? wav.substr(WavHeaderBytes) : "");
}

// Matched frames of the recording in a span of seconds since it began.
double MatchedShare(const PcmMatch& match, double from, double to) {
    const auto begin = static_cast<uint64_t>(from * FramesPerSecond);
    const auto end = std::min<uint64_t>(match.matchedAt.size(), static_cast<uint64_t>(to * FramesPerSecond));
    if (end <= begin) return 0;
    uint64_t matched = 0;
    for (uint64_t k = begin; k < end; ++k) matched += match.matchedAt[k] ? 1 : 0;
    return double(matched) / double(end - begin);
}

// On a screen of the show's own size: the picture and its colours, the pager and logo moving at
// the screen's refresh, the music as the show's renderer makes it, a loss of focus that freezes
// the picture while the music plays on, and Escape.
TEST(SdlShow, PlaysOnA640x480ScreenFreezesWithoutTheFocusAndEndsOnEscape) {
    // Vertical sync refused: the show holds its frames to the refresh itself.
    ShowRun run("640", 640, 480, true, {{"SDL_RENDER_VSYNC", "0"}});
    ASSERT_TRUE(run.Start());
    EXPECT_TRUE(run.X().CursorHidden()) << "the mouse cursor shows over the show";
    const std::vector<Look> moving = Watch(run, MovingLooks);
    ExpectTheShowsPicture(moving);
    ExpectMoving(moving);
    const double rate = PresentRate(run);
    EXPECT_GT(rate, 0) << "no frames";
    EXPECT_LE(rate, MaxFrameRate) << "more frames than the screen's refresh";

    run.X().FocusElsewhere();
    std::this_thread::sleep_for(FocusSettle);
    const auto cpuBefore = run.Show().CpuTime();
    const double lossFrom = run.SecondsSinceStart();
    const std::vector<Look> frozen = Watch(run, FrozenLooks);
    const uint32_t frozenPresents = run.X().CountPresents(run.ShowWindow(), 1s);
    const double lossTo = run.SecondsSinceStart();
    const double cpuShare =
        std::chrono::duration<double>(run.Show().CpuTime() - cpuBefore).count() / (lossTo - lossFrom);
    ExpectTheShowsPicture(frozen);
    for (const Look& look : frozen) EXPECT_TRUE(look.screen == frozen[0].screen) << "moved at " << look.seconds << " s";
    EXPECT_EQ(frozenPresents, 0u) << "frames were presented without the focus";
    // The loop presents nothing then; it must not spin while it waits for the focus.
    EXPECT_LT(cpuShare, 0.5) << "the show used " << cpuShare << " of a core without the focus";

    run.X().FocusOn(run.ShowWindow());
    std::this_thread::sleep_for(FocusSettle);
    const std::vector<Look> again = Watch(run, 4);
    ExpectTheShowsPicture(again);
    bool changed = false;
    for (const Look& look : again) changed = changed || !(look.screen == frozen.back().screen);
    EXPECT_TRUE(changed) << "the picture did not move again with the focus back";

    run.X().PressKey(XK_Escape);
    EXPECT_EQ(run.Ended(), "exit code 0") << run.ShowErrors();

    const double ranFor = run.SecondsSinceStart();
    const PcmMatch match = MatchRecording(PcmFrames(run.Recording()), ReferenceMusic(ranFor + 5));
    const double seconds = double(match.compared) / FramesPerSecond;
    std::printf(
        "music: %.2f s recorded from the first sound, %.4f of it as rendered, from reference frame %llu, "
        "%u gaps; %.1f frames a second; %.3f of a core without the focus\n",
        seconds, match.compared ? double(match.matched) / double(match.compared) : 0.0,
        static_cast<unsigned long long>(match.referenceStart), match.resyncs, rate, cpuShare);
    EXPECT_EQ(match.referenceStart, 0u) << "the music did not begin with the song's first frame";
    EXPECT_GT(seconds, 5.0) << "too little music was recorded";
    EXPECT_GE(double(match.matched), 0.98 * double(match.compared)) << "the music does not line up with dm2render";
    // The recorder began before the show: its seconds count from about the show's start.
    EXPECT_GE(MatchedShare(match, lossFrom + 0.3, lossTo - 0.3), 0.95) << "the music did not play on without the focus";
}

// On a larger screen of the same shape the picture fills it; closing the window ends the show.
TEST(SdlShow, FillsA1024x768ScreenAndEndsWhenItsWindowIsClosed) {
    ShowRun run("1024", 1024, 768, true);
    ASSERT_TRUE(run.Start());
    const std::vector<Look> looks = Watch(run, MovingLooks);
    ExpectTheShowsPicture(looks);
    ExpectMoving(looks);
    run.X().RequestClose(run.ShowWindow());
    EXPECT_EQ(run.Ended(), "exit code 0") << run.ShowErrors();
}

// With --window the show is a window of the picture's size in the middle of a larger screen;
// Alt+Enter makes it full screen, the picture filling the screen with its shape kept, and back.
TEST(SdlShow, RunsInAWindowThatAltEnterSwitchesToFullScreenAndBack) {
    ShowRun run("window", 1280, 720, false, {}, {"--window"});
    const PictureBox window{(1280 - PictureWidth) / 2, (720 - PictureHeight) / 2, PictureWidth, PictureHeight};
    run.ExpectPictureIn(window);
    ASSERT_TRUE(run.Start());
    ExpectTheShowsPicture(Watch(run, 4));
    std::string fault;
    const auto showsPicture = [&] {
        const Look look = run.LookAt();
        fault = look.reading.faults.empty() ? "" : look.reading.faults[0];
        return fault.empty();
    };
    run.X().PressChord(XK_Alt_L, XK_Return);
    run.ExpectPictureIn(std::nullopt);
    EXPECT_TRUE(WaitUntil(AppearLimit, showsPicture)) << "not full screen after Alt+Enter: " << fault;
    run.X().PressChord(XK_Alt_L, XK_Return);
    run.ExpectPictureIn(window);
    EXPECT_TRUE(WaitUntil(AppearLimit, showsPicture)) << "not back in its window after Alt+Enter: " << fault;
    ExpectMoving(Watch(run, MovingLooks));
    run.X().PressKey(XK_Escape);
    EXPECT_EQ(run.Ended(), "exit code 0") << run.ShowErrors();
}

// On a wide screen the picture keeps its shape in the middle, black beside it; with no sound
// device the show runs silent.
TEST(SdlShow, KeepsItsShapeOnAWideScreenAndRunsSilentWithoutASoundDevice) {
    ShowRun run("wide", 1280, 720, false);
    ASSERT_TRUE(run.Start());
    const std::vector<Look> looks = Watch(run, MovingLooks);
    ExpectTheShowsPicture(looks);
    ExpectMoving(looks);
    run.X().PressKey(XK_Escape);
    EXPECT_EQ(run.Ended(), "exit code 0") << run.ShowErrors();
}

}  // namespace
