#pragma once

// The header's stamina gauge filling to the maximum after a refill or a level-up: one step a
// frame (ResultRules::staminaFillStep), then the full particle and sound effect 10. Two forms,
// because the screens differ in what the player can do meanwhile:
// - fillStamina: the stamina itself steps up and the gauge shows it. The home's level-up fill
//   (nothing was paid) and the result screens' refill (no tab leaves them mid-way).
// - fillShown: the stamina is full already and only the value the gauge shows steps up. Quest
//   selection keeps its home tab live during the fill, and the shop's fill runs beside its
//   message, so the stamina paid for must not wait for the fill's end. The shop's gauge rises
//   one point a frame, the others a twentieth of the maximum.

namespace velorin {

class SceneBase;

namespace StaminaGaugeFill {

// One frame; true on the frame the gauge is full (the effect and the sound then). With
// restampWhenFull the full stamina is set once more, which restarts the recovery clock even
// when the stamina was full before the fill.
bool fillStamina(SceneBase& screen, bool restampWhenFull);
enum class Pace { Twentieth, OnePoint };
// One frame from the shown value toward the maximum; true on the frame the gauge is full.
bool fillShown(SceneBase& screen, int& shown, Pace pace);

} // namespace StaminaGaugeFill

} // namespace velorin
