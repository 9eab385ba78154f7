#!/usr/bin/env bash
# A release build never makes the debug tools: configured as Release, the build has no debug
# library and no road 7, and the game library of this build defines no debug class.
set -euo pipefail
source=$1 gamelib=$2 work=$3
rm -rf "$work"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$source" -B "$work" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
targets=$(cmake --build "$work" --target help)
rm -rf "$work" "$work.log"
for target in gamedebug screendriverdebug test_Debug; do
  if grep -qw "$target" <<<"$targets"; then echo "a release build makes $target"; exit 1; fi
done
grep -qw game <<<"$targets" || { echo "the release build has no game library"; exit 1; }
defined=$(nm -C --defined-only "$gamelib" | grep -E "LayerDebug|DebugOverlay|WebViewTestScene" || true)
if [ -n "$defined" ]; then echo "the game library defines debug classes:"; echo "$defined" | head; exit 1; fi
echo "release build: no debug library; game library: no debug class"
