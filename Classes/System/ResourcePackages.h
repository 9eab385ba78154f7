#pragma once

#include <array>

// The resource packages the title fetches, in its order. Each is served under "/public/package/"
// by its file name, unpacked into the "Package" folder, and its installed version is kept in the
// key-value store under the same name.
inline constexpr std::array<const char*, 9> kResourcePackages = {
    "Character.zip", "Effect.zip",  "Item.zip",  "Localized.zip", "Particle.zip",
    "Quest.zip",     "Setting.zip", "Skill.zip", "UI.zip",
};
