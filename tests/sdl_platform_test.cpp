// The SDL backend's own hooks on SDL's display-less drivers: the picture through the palette and its
// scaling, renderer resets as lost surfaces, SDL's events as window messages, the cursor. What the
// backend shares with every other (surfaces, messages, the sound buffer, threads) is pinned by the
// platform contract suite.

#include "platform/display.h"
#include "platform/process.h"
#include "platform/sdl/sdl_video.h"
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t Width = 640;
constexpr uint32_t Height = 480;

// SDL's drivers that need no display and no sound card, chosen before SDL starts.
const bool driversChosen = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

struct Received {
    uint32_t message;
    uintptr_t wParam;
};
std::vector<Received> received;

intptr_t RecordingProc(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    received.push_back({message, wParam});
    return WindowDefaultProc(window, message, wParam, lParam);
}

struct Show {
    NativeWindow* window;
    DisplayDriver* driver;
    DisplaySurface* primary;
    DisplaySurface* back;
    DisplayPalette* palette;
    PaletteEntry entries[PaletteSize];
};

// The window and the display as the shell opens them, once per process.
Show& OpenShow() {
    static Show show = [] {
        Show s{};
        const WindowClassInfo windowClass{WindowClassInfoSize,
                                          ClassHorizontalRedraw | ClassVerticalRedraw,
                                          RecordingProc,
                                          0,
                                          0,
                                          ProcessModuleHandle(),
                                          nullptr,
                                          nullptr,
                                          StockBlackBrush(),
                                          nullptr,
                                          "Morvex!",
                                          nullptr};
        WindowRegisterClass(&windowClass);
        s.window = WindowCreate(WindowStyleTopmost, "Morvex!", "Morvex!", WindowStylePopup, 0, 0,
                                SystemMetric(MetricScreenWidth), SystemMetric(MetricScreenHeight), nullptr, nullptr,
                                ProcessModuleHandle(), nullptr);
        WindowShow(s.window, ShowNormal);
        EXPECT_EQ(DriverCreate(&s.driver), PlatformOk);
        EXPECT_EQ(DriverSetCooperativeLevel(s.driver, s.window, CooperativeExclusive | CooperativeFullscreen),
                  PlatformOk);
        EXPECT_EQ(DriverSetDisplayMode(s.driver, Width, Height, 8), PlatformOk);
        SurfaceDescription description{SurfaceDescriptionSize,
                                       DescribesCaps | DescribesBackBufferCount,
                                       1,
                                       CapsPrimarySurface | CapsFlip | CapsComplex | CapsVideoMemory,
                                       0,
                                       nullptr};
        EXPECT_EQ(DriverCreateSurface(s.driver, &description, &s.primary), PlatformOk);
        EXPECT_EQ(SurfaceGetAttached(s.primary, CapsBackBuffer, &s.back), PlatformOk);
        EXPECT_EQ(DriverCreatePalette(s.driver, PaletteCaps8Bit | PaletteCapsAllow256, s.entries, &s.palette),
                  PlatformOk);
        EXPECT_EQ(SurfaceSetPalette(s.primary, s.palette), PlatformOk);
        return s;
    }();
    return show;
}

// Draws with `fill(x, y)` as the index of each pixel and flips.
template <typename Fill>
PlatformResult DrawAndFlip(Show& show, Fill fill) {
    SurfaceDescription lock{SurfaceDescriptionSize, DescribesPitch, 0, 0, 0, nullptr};
    const PlatformResult locked = SurfaceLock(show.back, &lock, LockWait);
    if (locked != PlatformOk) return locked;
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x) lock.pixels[y * static_cast<uint32_t>(lock.pitch) + x] = fill(x, y);
    SurfaceUnlock(show.back, lock.pixels);
    return SurfaceFlip(show.primary, FlipWait);
}

// The window's pixel at the centre of where device pixel (x, y) of the 640x480 picture is shown.
SDL_Color ShownAt(const Show&, uint32_t x, uint32_t y) {
    SDL_Surface* surface = SDL_GetWindowSurface(SdlWindow());
    const double scale = std::min(surface->w / double(Width), surface->h / double(Height));
    const int left = static_cast<int>((surface->w - Width * scale) / 2);
    const int top = static_cast<int>((surface->h - Height * scale) / 2);
    const int sx = left + static_cast<int>((x + 0.5) * scale);
    const int sy = top + static_cast<int>((y + 0.5) * scale);
    uint32_t pixel;
    std::memcpy(&pixel, static_cast<uint8_t*>(surface->pixels) + sy * surface->pitch + sx * 4, 4);
    SDL_Color colour{};
    SDL_GetRGB(pixel, surface->format, &colour.r, &colour.g, &colour.b);
    return colour;
}

void ExpectShown(const Show& show, uint32_t x, uint32_t y, PaletteEntry colour) {
    const SDL_Color shown = ShownAt(show, x, y);
    EXPECT_EQ(shown.r, colour.red) << "at " << x << "," << y;
    EXPECT_EQ(shown.g, colour.green) << "at " << x << "," << y;
    EXPECT_EQ(shown.b, colour.blue) << "at " << x << "," << y;
}

void SetColour(Show& show, uint8_t index, PaletteEntry colour) {
    show.entries[index] = colour;
    PaletteSetEntries(show.palette, 0, 0, PaletteSize, show.entries);
}

void PumpEvents() {
    WindowMessage message;
    while (MessagePeek(&message, nullptr, 0, 0, PeekRemove) != 0) {
    }
}

TEST(SdlDisplay, ShowsTheBackBufferThroughThePaletteScaledToTheWindow) {
    Show& show = OpenShow();
    SetColour(show, 1, {200, 10, 20, 0});
    SetColour(show, 130, {5, 150, 250, 0});
    SetColour(show, 255, {255, 255, 255, 0});
    // Quadrants of 1, 130, 255 and 0, with a checkerboard of 1 and 130 in the top-left 4x4 pixels.
    ASSERT_EQ(DrawAndFlip(show,
                          [](uint32_t x, uint32_t y) -> uint8_t {
                              if (x < 4 && y < 4) return (x + y) % 2 == 0 ? 1 : 130;
                              if (y < Height / 2) return x < Width / 2 ? 1 : 130;
                              return x < Width / 2 ? 255 : 0;
                          }),
              PlatformOk);
    const struct {
        uint32_t x, y;
        uint8_t index;
    } cases[] = {{0, 0, 1},     {1, 0, 130},   {0, 1, 130},   {3, 3, 1},     {100, 100, 1},
                 {639, 0, 130}, {0, 479, 255}, {639, 479, 0}, {320, 240, 0}, {319, 239, 1}};
    for (const auto& c : cases) ExpectShown(show, c.x, c.y, show.entries[c.index]);
}

TEST(SdlDisplay, APaletteChangeShowsAtOnceWithoutAFlip) {
    Show& show = OpenShow();
    SetColour(show, 7, {10, 20, 30, 0});
    ASSERT_EQ(DrawAndFlip(show, [](uint32_t, uint32_t) -> uint8_t { return 7; }), PlatformOk);
    ExpectShown(show, 10, 10, {10, 20, 30, 0});
    SetColour(show, 7, {90, 80, 70, 0});
    ExpectShown(show, 10, 10, {90, 80, 70, 0});
}

TEST(SdlDisplay, OnlyTheShowsModeIsGiven) {
    Show& show = OpenShow();
    const struct {
        uint32_t width, height, bits;
        bool granted;
    } cases[] = {{640, 480, 8, true}, {640, 480, 16, false}, {800, 600, 8, false}, {320, 240, 8, false}};
    for (const auto& c : cases)
        EXPECT_EQ(DriverSetDisplayMode(show.driver, c.width, c.height, c.bits) == PlatformOk, c.granted)
            << c.width << "x" << c.height << "x" << c.bits;
}

// A reset of the renderer's device or of its targets loses the surfaces until the head of the
// chain is restored; the back buffer cannot be restored by itself.
TEST(SdlDisplay, ARendererResetLosesTheSurfacesUntilRestored) {
    Show& show = OpenShow();
    SetColour(show, 9, {1, 2, 3, 0});
    for (const uint32_t reset : {SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET}) {
        SDL_Event event{};
        event.type = reset;
        SDL_PushEvent(&event);
        PumpEvents();
        SurfaceDescription lock{SurfaceDescriptionSize, DescribesPitch, 0, 0, 0, nullptr};
        EXPECT_EQ(SurfaceLock(show.back, &lock, LockWait), DisplaySurfaceLost);
        EXPECT_EQ(SurfaceFlip(show.primary, FlipWait), DisplaySurfaceLost);
        EXPECT_EQ(SurfaceIsLost(show.primary), DisplaySurfaceLost);
        EXPECT_NE(SurfaceRestore(show.back), PlatformOk);
        EXPECT_EQ(SurfaceIsLost(show.primary), DisplaySurfaceLost);
        EXPECT_EQ(SurfaceRestore(show.primary), PlatformOk);
        EXPECT_EQ(SurfaceIsLost(show.primary), PlatformOk);
        ASSERT_EQ(DrawAndFlip(show, [](uint32_t, uint32_t) -> uint8_t { return 9; }), PlatformOk);
        ExpectShown(show, 320, 240, {1, 2, 3, 0});
    }
}

struct EventCase {
    const char* name;
    SDL_Event event;
    std::vector<Received> sent;    // reached the procedure at once
    std::vector<Received> posted;  // came out of the queue
};

SDL_Event WindowEvent(const Show&, uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SdlWindow());
    event.window.event = what;
    return event;
}

SDL_Event KeyDown(const Show&, SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(SdlWindow());
    event.key.keysym.sym = key;
    return event;
}

SDL_Event Quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

TEST(SdlWindow, SdlEventsAreTheFourEventsOfTheWindowProcedure) {
    Show& show = OpenShow();
    const EventCase cases[] = {
        {"focus gained", WindowEvent(show, SDL_WINDOWEVENT_FOCUS_GAINED), {{MessageActivateApp, 1}}, {}},
        {"focus lost", WindowEvent(show, SDL_WINDOWEVENT_FOCUS_LOST), {{MessageActivateApp, 0}}, {}},
        {"escape", KeyDown(show, SDLK_ESCAPE), {}, {{MessageKeyDown, KeyEscape}}},
        {"another key", KeyDown(show, SDLK_a), {}, {}},
        {"close request", WindowEvent(show, SDL_WINDOWEVENT_CLOSE), {}, {{MessageClose, 0}}},
        {"interrupt", Quit(), {}, {{MessageClose, 0}}},
        {"moved", WindowEvent(show, SDL_WINDOWEVENT_MOVED), {}, {}},
    };
    for (const EventCase& c : cases) {
        PumpEvents();
        received.clear();
        SDL_Event event = c.event;
        SDL_PushEvent(&event);
        std::vector<Received> posted;
        WindowMessage message;
        while (MessagePeek(&message, nullptr, 0, 0, PeekRemove) != 0)
            posted.push_back({message.message, message.wParam});
        ASSERT_EQ(received.size(), c.sent.size()) << c.name;
        for (size_t k = 0; k < c.sent.size(); ++k) {
            EXPECT_EQ(received[k].message, c.sent[k].message) << c.name;
            EXPECT_EQ(received[k].wParam, c.sent[k].wParam) << c.name;
        }
        ASSERT_EQ(posted.size(), c.posted.size()) << c.name;
        for (size_t k = 0; k < c.posted.size(); ++k) {
            EXPECT_EQ(posted[k].message, c.posted[k].message) << c.name;
            EXPECT_EQ(posted[k].wParam, c.posted[k].wParam) << c.name;
        }
    }
}

TEST(SdlWindow, CursorHidesAtANegativeCount) {
    OpenShow();
    EXPECT_EQ(CursorShow(0), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(CursorShow(1), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
