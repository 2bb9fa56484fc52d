// The platform contract: what the show relies on of the emulated Windows platform, the same on
// every backend built on it. Built once per backend, with that backend's rig.

#include "contract_rig.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/emulated/emulated_display.h"
#include "platform/emulated/emulated_threads.h"
#include "platform/emulated/emulated_window.h"
#include "platform/process.h"
#include "platform/sound_device.h"
#include "platform/threads.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr uint32_t Width = 640;
constexpr uint32_t Height = 480;
constexpr PlatformResult InvalidMode = static_cast<int32_t>(0x88760078u);
constexpr PlatformResult ImplicitlyCreated = static_cast<int32_t>(0x887602DFu);
constexpr PlatformResult InvalidCall = static_cast<int32_t>(0x88780032u);
constexpr PlatformResult BadFormat = static_cast<int32_t>(0x88780064u);

struct Received {
    uint32_t message;
    uintptr_t wParam;
};
std::vector<Received> received;

intptr_t RecordingProc(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    received.push_back({message, wParam});
    return WindowDefaultProc(window, message, wParam, lParam);
}

NativeWindow* MakeWindow() {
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
                                      "contract",
                                      nullptr};
    EXPECT_NE(WindowRegisterClass(&windowClass), 0);
    NativeWindow* window = WindowCreate(WindowStyleTopmost, "contract", "contract", WindowStylePopup, 0, 0, 640, 480,
                                        nullptr, nullptr, ProcessModuleHandle(), nullptr);
    WindowShow(window, ShowNormal);
    return window;
}

// Messages taken off the queue until it is empty.
std::vector<Received> Drain() {
    std::vector<Received> posted;
    WindowMessage message;
    while (MessagePeek(&message, nullptr, 0, 0, PeekRemove) != 0) posted.push_back({message.message, message.wParam});
    return posted;
}

class Contract : public ::testing::Test {
protected:
    void SetUp() override {
        static NativeWindow* made = nullptr;
        if (RigFreshStart()) made = nullptr;
        if (made == nullptr) made = MakeWindow();
        window = made;
        ASSERT_TRUE(EmulatedIsWindow(window));
        Drain();
        received.clear();
    }

    NativeWindow* window = nullptr;
};

// The display as the show opens it.
struct Display {
    DisplayDriver* driver;
    DisplaySurface* primary;
    DisplaySurface* back;
    DisplayPalette* palette;
    PaletteEntry entries[PaletteSize];
};

SurfaceDescription PrimaryDescription() {
    return {SurfaceDescriptionSize,
            DescribesCaps | DescribesBackBufferCount,
            1,
            CapsPrimarySurface | CapsFlip | CapsComplex | CapsVideoMemory,
            0,
            nullptr};
}

SurfaceDescription LockDescription() { return {SurfaceDescriptionSize, DescribesPitch, 0, 0, 0, nullptr}; }

void Open(Display& d, NativeWindow* window) {
    for (uint32_t i = 0; i < PaletteSize; ++i) d.entries[i] = {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(~i), 0};
    ASSERT_EQ(DriverCreate(&d.driver), PlatformOk);
    ASSERT_EQ(DriverSetCooperativeLevel(d.driver, window, CooperativeExclusive | CooperativeFullscreen), PlatformOk);
    ASSERT_EQ(DriverSetDisplayMode(d.driver, Width, Height, 8), PlatformOk);
    SurfaceDescription description = PrimaryDescription();
    ASSERT_EQ(DriverCreateSurface(d.driver, &description, &d.primary), PlatformOk);
    ASSERT_EQ(SurfaceGetAttached(d.primary, CapsBackBuffer, &d.back), PlatformOk);
    ASSERT_EQ(DriverCreatePalette(d.driver, PaletteCaps8Bit | PaletteCapsAllow256, d.entries, &d.palette), PlatformOk);
    ASSERT_EQ(SurfaceSetPalette(d.primary, d.palette), PlatformOk);
}

// Released in the show's order; each count is what the platform says is left.
void Close(Display& d) {
    EXPECT_EQ(SurfaceRelease(d.back), 0u);
    EXPECT_EQ(SurfaceRelease(d.primary), 0u);  // and with it the palette it held
    EXPECT_EQ(PaletteRelease(d.palette), 0u);
    EXPECT_EQ(DriverRelease(d.driver), 0u);
}

TEST_F(Contract, TheDisplayIsSetUpInOrderAndReleasedToNothing) {
    const uint32_t misuses = EmulatedDisplayMisuses();
    Display d{};
    Open(d, window);
    EXPECT_TRUE(EmulatedDisplayHeld());
    EXPECT_EQ(SurfaceIsLost(d.primary), PlatformOk);
    Close(d);
    EXPECT_FALSE(EmulatedDisplayHeld());
    EXPECT_EQ(EmulatedDisplayMisuses(), misuses);
}

struct RefusalCase {
    const char* name;
    std::function<PlatformResult(Display&, NativeWindow*)> call;
    PlatformResult expected;
    bool misuse;  // counted as the program's misuse of the display
};

TEST_F(Contract, TheDisplayRefusesWhatTheRealPlatformRefuses) {
    const RefusalCase cases[] = {
        {"a second driver",
         [](Display&, NativeWindow*) {
             DisplayDriver* second;
             return DriverCreate(&second);
         },
         PlatformInvalidArgument, true},
        {"a shared cooperative level",
         [](Display& d, NativeWindow* w) { return DriverSetCooperativeLevel(d.driver, w, CooperativeFullscreen); },
         PlatformInvalidArgument, true},
        {"no window",
         [](Display& d, NativeWindow*) {
             return DriverSetCooperativeLevel(d.driver, nullptr, CooperativeExclusive | CooperativeFullscreen);
         },
         PlatformInvalidArgument, false},
        {"another mode", [](Display& d, NativeWindow*) { return DriverSetDisplayMode(d.driver, 800, 600, 8); },
         InvalidMode, false},
        {"another depth", [](Display& d, NativeWindow*) { return DriverSetDisplayMode(d.driver, 640, 480, 16); },
         InvalidMode, false},
        {"a second chain",
         [](Display& d, NativeWindow*) {
             SurfaceDescription description = PrimaryDescription();
             DisplaySurface* second;
             return DriverCreateSurface(d.driver, &description, &second);
         },
         PlatformInvalidArgument, true},
        {"another attached surface",
         [](Display& d, NativeWindow*) {
             DisplaySurface* other;
             return SurfaceGetAttached(d.primary, CapsFlip, &other);
         },
         PlatformFailure, false},
        {"a second palette",
         [](Display& d, NativeWindow*) {
             DisplayPalette* second;
             return DriverCreatePalette(d.driver, PaletteCaps8Bit | PaletteCapsAllow256, d.entries, &second);
         },
         PlatformInvalidArgument, true},
        {"a lock of the primary",
         [](Display& d, NativeWindow*) {
             SurfaceDescription lock = LockDescription();
             return SurfaceLock(d.primary, &lock, LockWait);
         },
         PlatformInvalidArgument, true},
        {"a lock with a short description",
         [](Display& d, NativeWindow*) {
             SurfaceDescription lock = LockDescription();
             lock.size = 100;
             return SurfaceLock(d.back, &lock, LockWait);
         },
         PlatformInvalidArgument, true},
        {"an unlock without a lock",
         [](Display& d, NativeWindow*) { return SurfaceUnlock(d.back, EmulatedSurfacePixels(0)); },
         PlatformInvalidArgument, true},
        {"a flip of the back buffer", [](Display& d, NativeWindow*) { return SurfaceFlip(d.back, FlipWait); },
         PlatformInvalidArgument, true},
        {"palette entries past the end",
         [](Display& d, NativeWindow*) { return PaletteSetEntries(d.palette, 0, 200, 57, d.entries); },
         PlatformInvalidArgument, true},
    };
    Display d{};
    Open(d, window);
    for (const RefusalCase& c : cases) {
        const uint32_t misuses = EmulatedDisplayMisuses();
        EXPECT_EQ(c.call(d, window), c.expected) << c.name;
        EXPECT_EQ(EmulatedDisplayMisuses() > misuses, c.misuse) << c.name;
    }
    Close(d);
    EXPECT_EQ(DriverRelease(d.driver), 0u) << "a release too many";
}

TEST_F(Contract, APrimarySurfaceMayDescribeMoreThanItsCapsAndBackBuffers) {
    DisplayDriver* driver;
    ASSERT_EQ(DriverCreate(&driver), PlatformOk);
    ASSERT_EQ(DriverSetCooperativeLevel(driver, window, CooperativeExclusive | CooperativeFullscreen), PlatformOk);
    ASSERT_EQ(DriverSetDisplayMode(driver, Width, Height, 8), PlatformOk);
    SurfaceDescription description = PrimaryDescription();
    description.flags = DescribesCaps;
    DisplaySurface* primary;
    EXPECT_EQ(DriverCreateSurface(driver, &description, &primary), PlatformInvalidArgument) << "no back buffer count";
    description.flags = DescribesCaps | DescribesBackBufferCount | DescribesPitch;
    ASSERT_EQ(DriverCreateSurface(driver, &description, &primary), PlatformOk);
    EXPECT_EQ(SurfaceRelease(primary), 0u);
    EXPECT_EQ(DriverRelease(driver), 0u);
}

TEST_F(Contract, TheLockedBackBufferIsWrittenAndTheFlipShowsIt) {
    Display d{};
    Open(d, window);
    SurfaceDescription lock = LockDescription();
    ASSERT_EQ(SurfaceLock(d.back, &lock, LockWait), PlatformOk);
    ASSERT_GE(lock.pitch, static_cast<int32_t>(Width));
    SurfaceDescription again = LockDescription();
    EXPECT_EQ(SurfaceLock(d.back, &again, LockWait), PlatformInvalidArgument) << "locked twice";
    EXPECT_EQ(SurfaceFlip(d.primary, FlipWait), PlatformInvalidArgument) << "flipped while locked";
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            lock.pixels[y * static_cast<uint32_t>(lock.pitch) + x] = static_cast<uint8_t>(x ^ y);
    EXPECT_EQ(SurfaceUnlock(d.back, lock.pixels + 1), PlatformInvalidArgument) << "another pointer";
    ASSERT_EQ(SurfaceUnlock(d.back, lock.pixels), PlatformOk);
    ASSERT_EQ(SurfaceFlip(d.primary, FlipWait), PlatformOk);
    const uint8_t* visible = EmulatedSurfacePixels(1);
    ASSERT_EQ(visible, lock.pixels) << "the buffer written is the one shown";
    for (uint32_t y = 0; y < Height; y += 37)
        for (uint32_t x = 0; x < Width; x += 13)
            EXPECT_EQ(visible[y * static_cast<uint32_t>(lock.pitch) + x], static_cast<uint8_t>(x ^ y));
    SurfaceDescription next = LockDescription();
    ASSERT_EQ(SurfaceLock(d.back, &next, LockWait), PlatformOk);
    EXPECT_NE(next.pixels, lock.pixels) << "the other buffer is the back buffer now";
    EXPECT_EQ(SurfaceUnlock(d.back, next.pixels), PlatformOk);
    Close(d);
}

TEST_F(Contract, LostSurfacesRefuseLocksAndFlipsUntilTheHeadOfTheChainIsRestored) {
    Display d{};
    Open(d, window);
    RigHappen(RigInput::LoseDisplay);
    Drain();
    SurfaceDescription lock = LockDescription();
    EXPECT_EQ(SurfaceLock(d.back, &lock, LockWait), DisplaySurfaceLost);
    EXPECT_EQ(SurfaceFlip(d.primary, FlipWait), DisplaySurfaceLost);
    EXPECT_EQ(SurfaceIsLost(d.primary), DisplaySurfaceLost);
    EXPECT_EQ(SurfaceIsLost(d.back), DisplaySurfaceLost);
    EXPECT_EQ(SurfaceRestore(d.back), ImplicitlyCreated);
    EXPECT_EQ(SurfaceIsLost(d.primary), DisplaySurfaceLost);
    EXPECT_EQ(SurfaceRestore(d.primary), PlatformOk);
    EXPECT_EQ(SurfaceIsLost(d.back), PlatformOk);
    ASSERT_EQ(SurfaceLock(d.back, &lock, LockWait), PlatformOk);
    EXPECT_EQ(SurfaceUnlock(d.back, lock.pixels), PlatformOk);
    EXPECT_EQ(SurfaceFlip(d.primary, FlipWait), PlatformOk);
    Close(d);
}

TEST_F(Contract, PaletteEntriesAreWrittenAndReadInRange) {
    Display d{};
    Open(d, window);
    const struct {
        uint32_t first, count;
        bool granted;
    } cases[] = {{0, 256, true}, {255, 1, true}, {10, 0, true}, {256, 0, true}, {256, 1, false}, {1, 256, false}};
    PaletteEntry written[PaletteSize];
    for (uint32_t i = 0; i < PaletteSize; ++i) written[i] = {static_cast<uint8_t>(i * 3), 1, 2, 0};
    for (const auto& c : cases) {
        EXPECT_EQ(PaletteSetEntries(d.palette, 0, c.first, c.count, written) == PlatformOk, c.granted)
            << c.first << "+" << c.count;
        PaletteEntry read[PaletteSize];
        EXPECT_EQ(PaletteGetEntries(d.palette, 0, c.first, c.count, read) == PlatformOk, c.granted)
            << c.first << "+" << c.count;
        if (c.granted && c.count > 0) {
            EXPECT_EQ(std::memcmp(read, written, c.count * sizeof(PaletteEntry)), 0) << c.first << "+" << c.count;
        }
    }
    Close(d);
}

TEST_F(Contract, PostedMessagesComeInOrderAndTheQuitRequestAfterThem) {
    RigHappen(RigInput::Escape);
    RigHappen(RigInput::Close);
    MessagePostQuit(7);
    WindowMessage message;
    ASSERT_NE(MessagePeek(&message, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(message.message, MessageKeyDown) << "a peek that does not remove";
    const std::vector<Received> posted = Drain();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].message, MessageKeyDown);
    EXPECT_EQ(posted[0].wParam, KeyEscape);
    EXPECT_EQ(posted[1].message, MessageClose);
    EXPECT_EQ(posted[2].message, MessageQuit);
    EXPECT_EQ(posted[2].wParam, 7u);
    EXPECT_TRUE(received.empty()) << "nothing was dispatched";
}

TEST_F(Contract, ActivationIsSentPastTheQueue) {
    RigHappen(RigInput::ActivateOff);
    RigHappen(RigInput::Escape);
    RigHappen(RigInput::ActivateOn);
    WindowMessage message;
    ASSERT_NE(MessagePeek(&message, nullptr, 0, 0, PeekRemove), 0);
    EXPECT_EQ(message.message, MessageKeyDown);
    ASSERT_EQ(received.size(), 2u) << "both reached the procedure in the peek";
    EXPECT_EQ(received[0].message, MessageActivateApp);
    EXPECT_EQ(received[0].wParam, 0u);
    EXPECT_EQ(received[1].message, MessageActivateApp);
    EXPECT_EQ(received[1].wParam, 1u);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(Contract, TheCursorShowsWhileItsCountIsNotNegative) {
    const int32_t start = CursorShow(1);
    EXPECT_EQ(CursorShow(0), start - 1);
    EXPECT_EQ(CursorShow(0), start - 2);
    EXPECT_EQ(CursorShow(1), start - 1);
    EXPECT_EQ(EmulatedWindowState().cursorCount, start - 1);
}

constexpr SoundFormat ShowFormat{SoundFormatPcm, 2, 44100, 176400, 4, 16, 0};
constexpr uint32_t QuarterBytes = 35280;  // 200 ms
constexpr uint32_t BufferBytes = 4 * QuarterBytes;

struct Sound {
    SoundDevice* device;
    SoundBuffer* primary;
    SoundBuffer* secondary;
    SoundNotify* notify;
};

void Open(Sound& s, NativeWindow* window) {
    ASSERT_EQ(SoundCreate(&s.device), PlatformOk);
    ASSERT_EQ(SoundSetCooperativeLevel(s.device, window, SoundCooperativeExclusive), PlatformOk);
    const SoundBufferDescription primary{20, SoundBufferPrimary, 0, 0, nullptr};
    ASSERT_EQ(SoundCreateBuffer(s.device, &primary, &s.primary), PlatformOk);
    ASSERT_EQ(SoundSetFormat(s.primary, &ShowFormat), PlatformOk);
    const SoundBufferDescription secondary{20, SoundBufferPositionNotify | SoundBufferGlobalFocus, BufferBytes, 0,
                                           &ShowFormat};
    ASSERT_EQ(SoundCreateBuffer(s.device, &secondary, &s.secondary), PlatformOk);
    ASSERT_EQ(SoundQueryNotify(s.secondary, &s.notify), PlatformOk);
}

void Close(Sound& s) {
    SoundReleaseNotify(s.notify);
    SoundReleaseDevice(s.device);
}

TEST_F(Contract, TheSoundDeviceRefusesWhatTheRealOneRefuses) {
    constexpr SoundFormat Mono{SoundFormatPcm, 1, 44100, 88200, 2, 16, 0};
    Sound s{};
    Open(s, window);
    PlatformEvent* event = EventCreate();
    const SoundBufferDescription tooBig{20, SoundBufferPositionNotify, 2 * 176400, 0, &ShowFormat};
    const SoundBufferDescription mono{20, SoundBufferPositionNotify, BufferBytes, 0, &Mono};
    const SoundBufferDescription second{20, SoundBufferPositionNotify, BufferBytes, 0, &ShowFormat};
    const SoundBufferDescription primaryWithBytes{20, SoundBufferPrimary, 4, 0, nullptr};
    const SoundNotifyPosition outside{BufferBytes, event};
    const SoundNotifyPosition noEvent{0, nullptr};
    SoundBuffer* made;
    SoundDevice* device;
    const struct {
        const char* name;
        PlatformResult result;
        PlatformResult expected;
    } cases[] = {
        {"a second device", SoundCreate(&device), InvalidCall},
        {"a level of 0", SoundSetCooperativeLevel(s.device, window, 0), PlatformInvalidArgument},
        {"a level of 5", SoundSetCooperativeLevel(s.device, window, 5), PlatformInvalidArgument},
        {"another output format", SoundSetFormat(s.primary, &Mono), BadFormat},
        {"a secondary buffer of another format", SoundCreateBuffer(s.device, &mono, &made), InvalidCall},
        {"a second secondary buffer", SoundCreateBuffer(s.device, &second, &made), InvalidCall},
        {"a primary buffer with bytes", SoundCreateBuffer(s.device, &primaryWithBytes, &made), PlatformInvalidArgument},
        {"a notification past the end", SoundSetNotificationPositions(s.notify, 1, &outside), PlatformInvalidArgument},
        {"a notification without an event", SoundSetNotificationPositions(s.notify, 1, &noEvent),
         PlatformInvalidArgument},
        {"a position past the end", SoundSetCurrentPosition(s.secondary, BufferBytes), PlatformInvalidArgument},
        {"a format on the secondary buffer", SoundSetFormat(s.secondary, &ShowFormat), PlatformInvalidArgument},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
    Close(s);

    // Without a buffer, the checks of the description come first.
    ASSERT_EQ(SoundCreate(&s.device), PlatformOk);
    EXPECT_EQ(SoundCreateBuffer(s.device, &tooBig, &made), PlatformInvalidArgument) << "more than a second";
    EXPECT_EQ(SoundCreateBuffer(s.device, &mono, &made), BadFormat);
    const SoundBufferDescription ragged{20, SoundBufferPositionNotify, BufferBytes + 2, 0, &ShowFormat};
    EXPECT_EQ(SoundCreateBuffer(s.device, &ragged, &made), PlatformInvalidArgument) << "not whole frames";
    SoundReleaseDevice(s.device);
    EventClose(event);
}

TEST_F(Contract, ALockAcrossTheEndOfTheBufferIsSplitInTwo) {
    Sound s{};
    Open(s, window);
    SoundLockResult locked{};
    ASSERT_EQ(SoundLock(s.secondary, BufferBytes - 100, 300, &locked), PlatformOk);
    EXPECT_EQ(locked.firstBytes, 100u);
    EXPECT_EQ(locked.secondBytes, 200u);
    EXPECT_EQ(static_cast<uint8_t*>(locked.first) - static_cast<uint8_t*>(locked.second), BufferBytes - 100);
    SoundLockResult again{};
    EXPECT_EQ(SoundLock(s.secondary, 0, 4, &again), InvalidCall) << "locked twice";
    EXPECT_EQ(SoundUnlock(s.secondary, &locked), PlatformOk);
    EXPECT_NE(SoundUnlock(s.secondary, &locked), PlatformOk) << "unlocked twice";
    ASSERT_EQ(SoundLock(s.secondary, QuarterBytes, QuarterBytes, &locked), PlatformOk);
    EXPECT_EQ(locked.firstBytes, QuarterBytes);
    EXPECT_EQ(locked.second, nullptr);
    EXPECT_EQ(locked.secondBytes, 0u);
    EXPECT_EQ(SoundUnlock(s.secondary, &locked), PlatformOk);
    EXPECT_NE(SoundLock(s.secondary, 0, 0, &locked), PlatformOk) << "no bytes";
    EXPECT_NE(SoundLock(s.secondary, BufferBytes, 4, &locked), PlatformOk) << "past the end";
    EXPECT_NE(SoundLock(s.secondary, 0, BufferBytes + 4, &locked), PlatformOk) << "more than the buffer";
    Close(s);
    EXPECT_NE(SoundLock(s.secondary, 0, 4, &locked), PlatformOk) << "a buffer of a released device";
    EXPECT_NE(SoundPlay(s.secondary, SoundPlayLooping), PlatformOk) << "a buffer of a released device";
}

// What a feeder thread sees: the play cursor at each signal of the notification event.
struct Listener {
    PlatformEvent* event;
    SoundBuffer* buffer;
    std::atomic<bool> stop;
    std::atomic<uint32_t> heard;
    uint32_t cursors[8];
};

uint32_t Listen(void* parameter) {
    auto& listener = *static_cast<Listener*>(parameter);
    while (!listener.stop.load()) {
        if (EventWait(listener.event, 1000) != PlatformOk) continue;
        const uint32_t k = listener.heard.load();
        if (k == 8) continue;
        SoundGetCurrentPosition(listener.buffer, &listener.cursors[k]);
        listener.heard.store(k + 1);
    }
    return 0;
}

TEST_F(Contract, TheCursorMovesOnAndEachPositionIsSignalledAsItsQuarterStarts) {
    Sound s{};
    Open(s, window);
    ASSERT_EQ(SoundSetCurrentPosition(s.secondary, 6), PlatformOk);
    uint32_t cursor = 0;
    ASSERT_EQ(SoundGetCurrentPosition(s.secondary, &cursor), PlatformOk);
    EXPECT_EQ(cursor, 4u) << "the start of the frame";

    Listener listener{EventCreate(), s.secondary, {false}, {0}, {}};
    SoundNotifyPosition positions[4];
    for (uint32_t k = 0; k < 4; ++k) positions[k] = {k * QuarterBytes, listener.event};
    ASSERT_EQ(SoundSetNotificationPositions(s.notify, 4, positions), PlatformOk);
    PlatformThread* thread = ThreadCreateSuspended(Listen, &listener, nullptr);
    ASSERT_NE(thread, nullptr);
    ThreadResume(thread);
    ASSERT_EQ(SoundSetCurrentPosition(s.secondary, 0), PlatformOk);
    ASSERT_EQ(SoundPlay(s.secondary, SoundPlayLooping), PlatformOk);
    EXPECT_EQ(SoundSetNotificationPositions(s.notify, 4, positions), InvalidCall) << "while playing";
    // Six quarters of 200 ms: in simulated time, or in real time on a device that plays.
    for (uint32_t waited = 0; listener.heard.load() < 6 && waited < 5000; waited += 10) ClockSleep(10);
    EXPECT_EQ(SoundStop(s.secondary), PlatformOk);
    listener.stop.store(true);
    EXPECT_EQ(ThreadWait(thread, 5000), PlatformOk);
    ThreadClose(thread);
    ASSERT_GE(listener.heard.load(), 6u);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(listener.cursors[k] / QuarterBytes, k % 4) << "signal " << k << " at " << listener.cursors[k];
    Close(s);
    EventClose(listener.event);
}

TEST_F(Contract, AnEventResetsAsOneWaitTakesItsSignal) {
    PlatformEvent* event = EventCreate();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(EventWait(event, 0), WaitTimedOut);
    EventSignal(event);
    EventSignal(event);
    EXPECT_EQ(EventWait(event, 0), PlatformOk);
    EXPECT_EQ(EventWait(event, 0), WaitTimedOut);
    EXPECT_NE(EventWait(nullptr, 0), PlatformOk);
    EventClose(event);
}

std::atomic<int> threadRuns;

uint32_t CountRun(void*) {
    ++threadRuns;
    return 0;
}

TEST_F(Contract, AThreadRunsOnlyOnceResumed) {
    threadRuns = 0;
    PlatformThread* thread = ThreadCreateSuspended(CountRun, nullptr, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(ThreadSetPriority(thread, ThreadPriorityTimeCritical), PlatformOk);
    EXPECT_EQ(ThreadWait(thread, 50), WaitTimedOut);
    EXPECT_EQ(threadRuns.load(), 0);
    ThreadResume(thread);
    EXPECT_EQ(ThreadWait(thread, 5000), PlatformOk);
    EXPECT_EQ(threadRuns.load(), 1);
    ThreadClose(thread);
    EXPECT_EQ(EmulatedLiveThreads(), 0u);
}

struct Waiter {
    PlatformEvent* event;
    std::atomic<PlatformResult> result;
};

uint32_t WaitLong(void* parameter) {
    auto& waiter = *static_cast<Waiter*>(parameter);
    waiter.result.store(EventWait(waiter.event, 60000));
    return 0;
}

// A wait for a thread lets time pass: the waits on events of that moment end as timed out.
TEST_F(Contract, AWaitForAThreadEndsTheEventWaitsOfThatMoment) {
    Waiter waiter{EventCreate(), {PlatformOk}};
    PlatformThread* thread = ThreadCreateSuspended(WaitLong, &waiter, nullptr);
    ASSERT_NE(thread, nullptr);
    ThreadResume(thread);
    ASSERT_TRUE(EmulatedEventSettle(waiter.event, 5000)) << "the thread waits";
    EXPECT_EQ(ThreadWait(thread, 5000), PlatformOk);
    EXPECT_EQ(waiter.result.load(), WaitTimedOut);
    ThreadClose(thread);
    EventClose(waiter.event);
}

// Last: the window is gone after it, for the rest of a process whose backend is not reset.
TEST_F(Contract, TheDefaultProcedureDestroysAClosedWindowWhichTakesItsMessagesWithIt) {
    RigHappen(RigInput::Escape);
    WindowMessage message;
    MessagePeek(&message, nullptr, 0, 0, 0);
    WindowDefaultProc(window, MessageClose, 0, 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, MessageDestroy);
    EXPECT_FALSE(EmulatedIsWindow(window));
    EXPECT_EQ(WindowGetFocus(), nullptr);
    EXPECT_EQ(WindowGetForeground(), nullptr);
    MessagePostQuit(0);
    const std::vector<Received> posted = Drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, MessageQuit);
}

}  // namespace
