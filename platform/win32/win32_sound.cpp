// The sound service over DirectSound. DirectSoundCreate comes from the import library built
// beside this backend, which names it by its ordinal.
#include "platform/sound_device.h"

#include <dsound.h>
#include <mmsystem.h>
#include <windows.h>

namespace {

// The most notification positions one call sets.
constexpr uint32_t MaxNotifyPositions = 16;

IDirectSound* Native(SoundDevice* device) { return reinterpret_cast<IDirectSound*>(device); }
IDirectSoundBuffer* Native(SoundBuffer* buffer) { return reinterpret_cast<IDirectSoundBuffer*>(buffer); }
IDirectSoundNotify* Native(SoundNotify* notify) { return reinterpret_cast<IDirectSoundNotify*>(notify); }

WAVEFORMATEX ToNative(const SoundFormat& format) {
    WAVEFORMATEX native{};
    native.wFormatTag = format.formatTag;
    native.nChannels = format.channels;
    native.nSamplesPerSec = format.samplesPerSecond;
    native.nAvgBytesPerSec = format.averageBytesPerSecond;
    native.nBlockAlign = format.blockAlign;
    native.wBitsPerSample = format.bitsPerSample;
    native.cbSize = format.extraBytes;
    return native;
}

}  // namespace

PlatformResult SoundCreate(SoundDevice** device) {
    IDirectSound* native = nullptr;
    const HRESULT result = DirectSoundCreate(nullptr, &native, nullptr);
    *device = reinterpret_cast<SoundDevice*>(native);
    return result;
}

PlatformResult SoundSetCooperativeLevel(SoundDevice* device, NativeWindow* window, uint32_t level) {
    return Native(device)->SetCooperativeLevel(reinterpret_cast<HWND>(window), level);
}

// `size` says which form of the description the caller means (with or without the 3D algorithm);
// the device checks it.
PlatformResult SoundCreateBuffer(SoundDevice* device, const SoundBufferDescription* description, SoundBuffer** buffer) {
    WAVEFORMATEX format{};
    DSBUFFERDESC native{};
    native.dwSize = description->size;
    native.dwFlags = description->flags;
    native.dwBufferBytes = description->bufferBytes;
    native.dwReserved = description->reserved;
    if (description->format != nullptr) {
        format = ToNative(*description->format);
        native.lpwfxFormat = &format;
    }
    IDirectSoundBuffer* created = nullptr;
    const HRESULT result = Native(device)->CreateSoundBuffer(&native, &created, nullptr);
    *buffer = reinterpret_cast<SoundBuffer*>(created);
    return result;
}

PlatformResult SoundSetFormat(SoundBuffer* primary, const SoundFormat* format) {
    const WAVEFORMATEX native = ToNative(*format);
    return Native(primary)->SetFormat(&native);
}

PlatformResult SoundQueryNotify(SoundBuffer* buffer, SoundNotify** notify) {
    void* found = nullptr;
    const HRESULT result = Native(buffer)->QueryInterface(IID_IDirectSoundNotify, &found);
    *notify = static_cast<SoundNotify*>(found);
    return result;
}

PlatformResult SoundSetNotificationPositions(SoundNotify* notify, uint32_t count,
                                             const SoundNotifyPosition* positions) {
    if (count > MaxNotifyPositions) return DSERR_INVALIDPARAM;
    DSBPOSITIONNOTIFY native[MaxNotifyPositions];
    for (uint32_t k = 0; k < count; ++k)
        native[k] = {positions[k].offset, reinterpret_cast<HANDLE>(positions[k].event)};
    return Native(notify)->SetNotificationPositions(count, native);
}

PlatformResult SoundSetCurrentPosition(SoundBuffer* buffer, uint32_t offset) {
    return Native(buffer)->SetCurrentPosition(offset);
}

PlatformResult SoundPlay(SoundBuffer* buffer, uint32_t flags) { return Native(buffer)->Play(0, 0, flags); }

PlatformResult SoundGetCurrentPosition(SoundBuffer* buffer, uint32_t* playCursor) {
    DWORD play = 0;
    const HRESULT result = Native(buffer)->GetCurrentPosition(&play, nullptr);
    *playCursor = play;
    return result;
}

PlatformResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, SoundLockResult* locked) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    const HRESULT result = Native(buffer)->Lock(offset, bytes, &first, &firstBytes, &second, &secondBytes, 0);
    *locked = {first, firstBytes, second, secondBytes};
    return result;
}

PlatformResult SoundRestore(SoundBuffer* buffer) { return Native(buffer)->Restore(); }

PlatformResult SoundUnlock(SoundBuffer* buffer, const SoundLockResult* locked) {
    return Native(buffer)->Unlock(locked->first, locked->firstBytes, locked->second, locked->secondBytes);
}

PlatformResult SoundStop(SoundBuffer* buffer) { return Native(buffer)->Stop(); }

void SoundReleaseNotify(SoundNotify* notify) { Native(notify)->Release(); }

void SoundReleaseDevice(SoundDevice* device) { Native(device)->Release(); }

static_assert(sizeof(DSBUFFERDESC1) == 20);
static_assert(SoundBufferLost == DSERR_BUFFERLOST);
static_assert(SoundFormatPcm == WAVE_FORMAT_PCM && SoundCooperativeExclusive == DSSCL_EXCLUSIVE);
static_assert(SoundBufferPrimary == DSBCAPS_PRIMARYBUFFER && SoundBufferPositionNotify == DSBCAPS_CTRLPOSITIONNOTIFY);
static_assert(SoundBufferGlobalFocus == DSBCAPS_GLOBALFOCUS && SoundBufferExactPosition == DSBCAPS_GETCURRENTPOSITION2);
static_assert(SoundPlayLooping == DSBPLAY_LOOPING);
