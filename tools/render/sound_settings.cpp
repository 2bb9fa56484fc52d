#include "tools/render/sound_settings.h"

#include "tools/render/voice_numbers.h"

bool SoundOptionsChangeFrames(const SoundOptions& sound) {
    return VoicesHeard(sound.muted, sound.solo) != AllVoices || sound.model != AmigaModel::None || sound.led ||
           sound.fadeSeconds > 0;
}
