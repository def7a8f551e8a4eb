/*
 * Hands each effect's path to the listener if one is set, otherwise to the platform's player.
 */
#include "host/sound.h"

#include "platform/audio/audio.h"

SoundEffectListener soundEffectListener = nullptr;

void PlaySoundEffect(std::string_view backslashPath) {
    if (soundEffectListener) {
        soundEffectListener(backslashPath);
        return;
    }
    platform::PlayWave(backslashPath);
}
