// Looks at and acts on the show while it runs under a virtual X server and a sound server: the
// end-to-end test's eyes, ears and hands. Each command prints what it found and exits non-zero
// when the show is not as a person would expect it.
#include "tests/e2e/rgba_image.h"
#include "tests/e2e/screen_check.h"
#include "tests/e2e/show_picture.h"
#include "tests/e2e/sound_match.h"
#include "tests/e2e/x11_input.h"
#include "tests/e2e/xwd_image.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char Usage[] =
    "usage: show_probe COMMAND ARGS...\n"
    "  wait-layout FRAMEBUFFER PICTURE MILLISECONDS   wait until the screen shows the layout\n"
    "  grab FRAMEBUFFER OUT                            copy the screen once it holds one whole frame\n"
    "  wait-picture FRAMEBUFFER MILLISECONDS [WxH]     wait until the show's picture is somewhere on the\n"
    "                                                  screen, at any scale or at W by H; print where\n"
    "  fitted FRAMEBUFFER WxH+X+Y                      the show's picture fills that area of the screen\n"
    "                                                  with its shape kept, in the middle, black beside\n"
    "  grab-picture FRAMEBUFFER OUT.rgba               the picture of one whole frame, wherever it is on\n"
    "                                                  the screen, scaled back to 640x480; print where\n"
    "  screens [--logo] PICTURE SHOT...                check colours and checkerboard of the first\n"
    "                                                  shot, and that logo and text move over all\n"
    "                                                  (window dumps, or 640x480 frames in .rgba);\n"
    "                                                  with --logo the text may stand (a page's pause)\n"
    "  page PICTURE EARLY LATE LATER                   LATE and LATER show one page held in its pause,\n"
    "                                                  EARLY a part of it, not all\n"
    "  sound RECORDING.raw RENDERING.wav               line the recording up with the rendering\n"
    "  sound-exact RECORDING.raw RENDERING.wav SECONDS the same, every window sample for sample at one\n"
    "                                                  offset (no drop-out, no jump), SECONDS or more\n"
    "  dropouts RECORDING.raw RENDERING.wav            count the drop-outs and jumps of a long recording\n"
    "  escape DISPLAY                                  press Escape\n"
    "  keys DISPLAY KEYSYM...                          press the keys in turn, then release them in the\n"
    "                                                  reverse order (Alt_L Return: Alt+Enter)\n"
    "  close DISPLAY TITLE                             ask the window named TITLE to close\n"
    "  frames DISPLAY TITLE MILLISECONDS               count the frames drawn into the window named\n"
    "                                                  TITLE; print them per second\n";

constexpr uint32_t WavHeaderBytes = 44;
constexpr uint64_t OutputRate = 44100;
// The recording is searched this far around where a stretch of the music is expected.
constexpr uint64_t SearchFrames = OutputRate;
// The stretches of music looked for: one block of the stream, 200 ms.
constexpr uint64_t WindowFrames = 8820;
constexpr uint64_t MinimumMusicFrames = 5 * OutputRate;
// A drop-out on the way from Wine to the sound server (a loaded machine makes them) garbles at
// most the windows around it, and the sound resumes later; a window that differs without that is
// a fault of the show.
constexpr uint64_t MaxDropOuts = 4;
constexpr uint64_t WindowsPerDropOut = 2;
// How often the screen is looked at while waiting.
constexpr auto PollInterval = std::chrono::milliseconds(20);
// Reads of the screen to find two alike, at the most.
constexpr int GrabTries = 50;

int Fail(const std::string& what) {
    std::fprintf(stderr, "show_probe: %s\n", what.c_str());
    return 1;
}

int WaitLayout(const std::string& framebuffer, const std::string& picture, long milliseconds) {
    ShowColours colours;
    std::string error;
    if (!ShowColoursRead(picture, colours, error)) return Fail(error);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(milliseconds);
    for (;;) {
        XwdImage screen;
        if (XwdRead(framebuffer, screen, error) && ShowsLayout(screen, colours)) {
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            std::printf("first frame after %lld ms\n", static_cast<long long>(waited.count()));
            return 0;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Fail("no frame of the show on the screen within " + std::to_string(milliseconds) + " ms");
        std::this_thread::sleep_for(PollInterval);
    }
}

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteAll(const std::string& path, const char* bytes, size_t size) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes, static_cast<std::streamsize>(size));
    return file.good();
}

// The server draws into the file while it is read; two reads alike hold one whole frame, not the
// top of one and the bottom of the next. Empty when the screen never held still.
std::vector<char> ReadWholeFrame(const std::string& framebuffer) {
    std::vector<char> previous = ReadAll(framebuffer);
    for (int tries = 0; tries < GrabTries; ++tries) {
        std::vector<char> current = ReadAll(framebuffer);
        if (!current.empty() && current == previous) return current;
        previous = std::move(current);
    }
    return {};
}

int Grab(const std::string& framebuffer, const std::string& out) {
    const std::vector<char> frame = ReadWholeFrame(framebuffer);
    if (frame.empty()) return Fail(framebuffer + ": the screen never held still for two reads");
    return WriteAll(out, frame.data(), frame.size()) ? 0 : Fail(out + ": cannot be written");
}

RgbImage ToRgb(const XwdImage& screen) {
    RgbImage image{screen.width, screen.height, {}};
    image.rgb.reserve(screen.pixels.size() * 3);
    for (const Rgb& p : screen.pixels) image.rgb.insert(image.rgb.end(), {p.red, p.green, p.blue});
    return image;
}

std::string Describe(const PictureBox& box) {
    return std::to_string(box.width) + "x" + std::to_string(box.height) + " at " + std::to_string(box.x) + "," +
           std::to_string(box.y);
}

// The show's picture on the screen, wherever its bands are, read back at 640x480; a fault when it
// is not there or is not the show's.
std::string FindShowPicture(const RgbImage& screen, PictureBox& box, RgbImage& picture) {
    const std::optional<PictureBox> found = FindPictureByBands(screen);
    if (!found) return "no picture of the show on the screen";
    box = *found;
    picture = SamplePicture(screen, box);
    const ShowReading reading = ReadShowPicture(picture);
    return reading.faults.empty() ? "" : "the picture " + Describe(box) + ": " + reading.faults[0];
}

int WaitPicture(const std::string& framebuffer, long milliseconds, const std::string& size) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(milliseconds);
    std::string fault = "no screen";
    for (;;) {
        XwdImage screen;
        PictureBox box{};
        RgbImage picture;
        if (XwdRead(framebuffer, screen, fault) && (fault = FindShowPicture(ToRgb(screen), box, picture)).empty()) {
            const std::string shown = std::to_string(box.width) + "x" + std::to_string(box.height);
            if (size.empty() || shown == size) {
                const auto waited =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
                std::printf("picture %s after %lld ms\n", Describe(box).c_str(),
                            static_cast<long long>(waited.count()));
                return 0;
            }
            fault = "the picture is " + Describe(box) + ", not " + size;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Fail("no picture of the show within " + std::to_string(milliseconds) + " ms: " + fault);
        std::this_thread::sleep_for(PollInterval);
    }
}

int Fitted(const std::string& framebuffer, const std::string& area) {
    PictureBox client{};
    if (std::sscanf(area.c_str(), "%ux%u+%u+%u", &client.width, &client.height, &client.x, &client.y) != 4)
        return Fail("not an area: " + area);
    const std::vector<char> frame = ReadWholeFrame(framebuffer);
    XwdImage xwd;
    std::string error;
    if (frame.empty() || !XwdParse(std::vector<uint8_t>(frame.begin(), frame.end()), framebuffer, xwd, error))
        return Fail(framebuffer + ": no whole frame of the screen " + error);
    const RgbImage screen = ToRgb(xwd);
    if (client.x + client.width > screen.width || client.y + client.height > screen.height)
        return Fail(area + " is not on the screen");
    PictureBox box{};
    RgbImage picture;
    const std::string fault = FindShowPicture(screen, box, picture);
    if (!fault.empty()) return Fail(fault);
    PictureBox fitted = FittedPicture(client.width, client.height);
    fitted.x += client.x;
    fitted.y += client.y;
    if (box.x != fitted.x || box.y != fitted.y || box.width != fitted.width || box.height != fitted.height)
        return Fail("the picture is " + Describe(box) + ", not " + Describe(fitted) + " as fitted to " + area);
    uint64_t lit = 0;
    for (uint32_t y = client.y; y < client.y + client.height; ++y)
        for (uint32_t x = client.x; x < client.x + client.width; ++x) {
            const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            const uint8_t* p = screen.At(x, y);
            if (!inside && (p[0] | p[1] | p[2]) != 0) ++lit;
        }
    if (lit != 0) return Fail(std::to_string(lit) + " pixels beside the picture are not black");
    std::printf("picture %s fitted to %s, black beside it\n", Describe(box).c_str(), area.c_str());
    return 0;
}

// Written as the web page's frames are, raw RGBA, which every command that reads shots takes.
int GrabPicture(const std::string& framebuffer, const std::string& out) {
    const std::vector<char> frame = ReadWholeFrame(framebuffer);
    if (frame.empty()) return Fail(framebuffer + ": the screen never held still for two reads");
    XwdImage screen;
    std::string error;
    if (!XwdParse(std::vector<uint8_t>(frame.begin(), frame.end()), framebuffer, screen, error)) return Fail(error);
    PictureBox box{};
    RgbImage picture;
    const std::string fault = FindShowPicture(ToRgb(screen), box, picture);
    if (!fault.empty() && box.width == 0) return Fail(fault);
    std::vector<char> rgba;
    rgba.reserve(picture.rgb.size() / 3 * 4);
    for (size_t i = 0; i < picture.rgb.size(); i += 3)
        rgba.insert(rgba.end(), {char(picture.rgb[i]), char(picture.rgb[i + 1]), char(picture.rgb[i + 2]), char(255)});
    if (!WriteAll(out, rgba.data(), rgba.size())) return Fail(out + ": cannot be written");
    std::printf("picture %s\n", Describe(box).c_str());
    return 0;
}

int Screens(const std::string& picture, const std::vector<std::string>& paths, bool textMayStand) {
    ShowColours colours;
    std::string error;
    if (!ShowColoursRead(picture, colours, error)) return Fail(error);
    std::vector<XwdImage> shots(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        if (!ShotRead(paths[i], shots[i], error)) return Fail(error);
    const std::vector<std::string> problems = ScreenProblems(shots.front(), colours);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "show_probe: %s: %s\n", paths[0].c_str(), problem.c_str());
    bool logoMoved = false;
    bool textMoved = false;
    for (size_t i = 1; i < shots.size(); ++i) {
        logoMoved = logoMoved || LogoDiffers(shots[i - 1], shots[i]);
        textMoved = textMoved || TextDiffers(shots[i - 1], shots[i]);
    }
    std::printf("layout and checkerboard: %s; logo %s; text %s (over %zu shots)\n",
                problems.empty() ? "as the picture's colours" : "WRONG", logoMoved ? "moves" : "STILL",
                textMoved ? "moves" : "STILL", shots.size());
    if (!problems.empty()) return Fail("the screen does not show the layout in the picture's colours");
    if (!logoMoved) return Fail("the logo does not change between the shots");
    if (!textMoved && !textMayStand) return Fail("the text does not change between the shots");
    return 0;
}

int Page(const std::string& picture, const std::string& early, const std::string& late, const std::string& later) {
    ShowColours colours;
    std::string error;
    XwdImage shots[3];
    if (!ShowColoursRead(picture, colours, error)) return Fail(error);
    const std::string paths[3] = {early, late, later};
    for (int i = 0; i < 3; ++i)
        if (!ShotRead(paths[i], shots[i], error)) return Fail(error);
    if (TextDiffers(shots[1], shots[2]))
        return Fail(late + " and " + later + " do not show one page held in its pause");
    if (!TextPartOf(shots[0], shots[1], colours))
        return Fail(early + " does not show a part of the page that " + late + " shows, or shows all of it");
    std::printf("page: %s shows part of the page that %s and %s hold\n", early.c_str(), late.c_str(), later.c_str());
    return 0;
}

std::string Millis(uint64_t frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(frames) * 1000.0 / OutputRate);
    return text;
}

// The recording lined up with the rendering, its result printed; false when nothing lines up.
bool Match(const std::string& recordingPath, const std::string& renderingPath, SoundMatch& match) {
    std::vector<StereoFrame> recording;
    std::vector<StereoFrame> rendering;
    std::string error;
    if (!FramesRead(recordingPath, 0, recording, error) || !FramesRead(renderingPath, WavHeaderBytes, rendering, error))
        return Fail(error), false;
    match = MatchSound(recording, rendering, SearchFrames, WindowFrames);
    if (!match.aligned)
        return Fail(
                   "the recording does not line up with the rendering anywhere (no music heard, or left and right "
                   "exchanged from the start)"),
               false;
    auto ms = [](uint64_t frames) { return static_cast<double>(frames) * 1000.0 / OutputRate; };
    std::printf("aligned: the rendering starts %.1f ms into the recording\n", ms(match.offset));
    std::printf(
        "%llu of %llu windows of %.0f ms (%.1f s of music) heard sample for sample; drop-outs %llu; "
        "swapped %llu\n",
        static_cast<unsigned long long>(match.exact), static_cast<unsigned long long>(match.windows), ms(WindowFrames),
        ms(match.windows * WindowFrames) / 1000, static_cast<unsigned long long>(match.shifts),
        static_cast<unsigned long long>(match.swapped));
    return true;
}

int Sound(const std::string& recordingPath, const std::string& renderingPath) {
    SoundMatch match;
    if (!Match(recordingPath, renderingPath, match)) return 1;
    const uint64_t missed = match.windows - match.exact;
    if (match.windows * WindowFrames < MinimumMusicFrames)
        return Fail("only " + Millis(match.windows * WindowFrames) + " of music recorded");
    if (match.shifts > MaxDropOuts) return Fail("the sound dropped out " + std::to_string(match.shifts) + " times");
    if (missed > WindowsPerDropOut * match.shifts)
        return Fail("the sound differs from the rendering from " + Millis(match.firstMissed * WindowFrames) +
                    " of the music on, in " + std::to_string(missed) + " windows");
    return 0;
}

// Every window heard where the first one was: a drop-out would insert silence and move the rest
// later, a jump would move it earlier.
int SoundExact(const std::string& recordingPath, const std::string& renderingPath, double seconds) {
    SoundMatch match;
    if (!Match(recordingPath, renderingPath, match)) return 1;
    if (static_cast<double>(match.windows * WindowFrames) < seconds * OutputRate)
        return Fail("only " + Millis(match.windows * WindowFrames) + " of music recorded");
    if (match.shifts > 0) return Fail("the sound dropped out or jumped " + std::to_string(match.shifts) + " times");
    if (match.exact != match.windows)
        return Fail("the sound differs from the rendering from " + Millis(match.firstMissed * WindowFrames) +
                    " of the music on, in " + std::to_string(match.windows - match.exact) + " windows");
    return 0;
}

int Frames(const std::string& display, const std::string& title, unsigned long milliseconds) {
    uint32_t count = 0;
    std::string error;
    if (!CountDrawings(display, title, static_cast<uint32_t>(milliseconds), count, error)) return Fail(error);
    std::printf("%.1f\n", count * 1000.0 / static_cast<double>(milliseconds));
    return 0;
}

// A long recording, stretch by stretch of 100 ms: where the sound dropped out (the output ran dry
// and the sound resumed later, where it had stopped) and where it jumped (sound was lost). Fails
// when the recording holds either, or a stretch not heard sample for sample.
int DropOuts(const std::string& recordingPath, const std::string& renderingPath) {
    constexpr uint64_t StretchFrames = OutputRate / 10;
    std::vector<StereoFrame> recording;
    std::vector<StereoFrame> rendering;
    std::string error;
    if (!FramesRead(recordingPath, 0, recording, error) || !FramesRead(renderingPath, WavHeaderBytes, rendering, error))
        return Fail(error);
    const SoundMatch match = MatchSound(recording, rendering, SearchFrames, StretchFrames);
    if (!match.aligned) return Fail("the recording does not line up with the rendering anywhere");
    auto ms = [](uint64_t frames) { return static_cast<double>(frames) * 1000.0 / OutputRate; };
    uint64_t dropOuts = 0, inserted = 0, longest = 0, jumps = 0, lost = 0;
    for (const SoundShift& shift : match.shiftsAt) {
        const uint64_t frames = static_cast<uint64_t>(shift.frames < 0 ? -shift.frames : shift.frames);
        const bool dropOut = shift.frames > 0;
        std::printf("%s of %.1f ms before %.1f s of the music\n", dropOut ? "drop-out" : "jump", ms(frames),
                    ms(shift.window * StretchFrames) / 1000);
        (dropOut ? dropOuts : jumps) += 1;
        (dropOut ? inserted : lost) += frames;
        if (dropOut) longest = std::max(longest, frames);
    }
    std::printf(
        "%llu of %llu stretches of %.0f ms (%.1f s of music) heard sample for sample; drop-outs %llu, "
        "%.1f ms in all, the longest %.1f ms; jumps %llu, %.1f ms lost\n",
        static_cast<unsigned long long>(match.exact), static_cast<unsigned long long>(match.windows), ms(StretchFrames),
        ms(match.windows * StretchFrames) / 1000, static_cast<unsigned long long>(dropOuts), ms(inserted), ms(longest),
        static_cast<unsigned long long>(jumps), ms(lost));
    return dropOuts == 0 && jumps == 0 && match.exact == match.windows ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help") {
        std::fputs(Usage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const std::string& command = args[0];
    std::string error;
    if (command == "wait-layout" && args.size() == 4) return WaitLayout(args[1], args[2], std::stol(args[3]));
    if (command == "grab" && args.size() == 3) return Grab(args[1], args[2]);
    if (command == "screens" && args.size() >= 5 && args[1] == "--logo")
        return Screens(args[2], std::vector<std::string>(args.begin() + 3, args.end()), true);
    if (command == "screens" && args.size() >= 4)
        return Screens(args[1], std::vector<std::string>(args.begin() + 2, args.end()), false);
    if (command == "page" && args.size() == 5) return Page(args[1], args[2], args[3], args[4]);
    if (command == "sound" && args.size() == 3) return Sound(args[1], args[2]);
    if (command == "sound-exact" && args.size() == 4) return SoundExact(args[1], args[2], std::stod(args[3]));
    if (command == "dropouts" && args.size() == 3) return DropOuts(args[1], args[2]);
    if (command == "wait-picture" && (args.size() == 3 || args.size() == 4))
        return WaitPicture(args[1], std::stol(args[2]), args.size() == 4 ? args[3] : "");
    if (command == "grab-picture" && args.size() == 3) return GrabPicture(args[1], args[2]);
    if (command == "fitted" && args.size() == 3) return Fitted(args[1], args[2]);
    if (command == "escape" && args.size() == 2) return PressKeys(args[1], {XK_Escape}, error) ? 0 : Fail(error);
    if (command == "keys" && args.size() >= 3) {
        std::vector<unsigned long> keysyms;
        for (size_t i = 2; i < args.size(); ++i) {
            const KeySym keysym = XStringToKeysym(args[i].c_str());
            if (keysym == NoSymbol) return Fail("no key named " + args[i]);
            keysyms.push_back(keysym);
        }
        return PressKeys(args[1], keysyms, error) ? 0 : Fail(error);
    }
    if (command == "close" && args.size() == 3) return RequestClose(args[1], args[2], error) ? 0 : Fail(error);
    if (command == "frames" && args.size() == 4) return Frames(args[1], args[2], std::stoul(args[3]));
    std::fputs(Usage, stderr);
    return 2;
}
