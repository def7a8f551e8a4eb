// Sound effects of the game rules: started on the game thread, played on asynchronously, one at a
// time (a new one cuts off the one still playing).
#pragma once

#include <string_view>

inline constexpr std::string_view shotSound = "sound\\lazer01.wav";
inline constexpr std::string_view airHitSound = "sound\\explo1~aw.wav";
inline constexpr std::string_view groundHitSound = "sound\\explo1.wav";
inline constexpr std::string_view extraLifeSound = "sound\\get_3.wav";

void PlaySoundEffect(std::string_view backslashPath);

// When set, every effect goes to this listener instead of the speaker; tests hear the rules with
// it.
using SoundEffectListener = void (*)(std::string_view backslashPath);
extern SoundEffectListener soundEffectListener;
