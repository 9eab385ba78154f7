#!/usr/bin/env bash
# The runner against a game server started as a program of its own, which seeds new devices as
# players who finished the tutorial: both launches reach home, the narration names that server,
# the packages come from it on the first launch only, road 2 clears its quest and comes home, road
# 5 walks its legs (a gift code the server's seed gives; a contract, a sale, a friend accepted and
# asked; a box, a refill and gems through the store) and home again, and road 3 (which needs
# the local server's weak device) is left out with a word. A fifth argument "--generous-gold"
# starts a server whose players are rich: road 2 still plays its result home. "--tutorial" starts
# a server that registers new devices at the tutorial and plays roads 1 and 4: the new device
# through the prologue's pictures to the prologue battle, where road 4 ends against a server
# elsewhere (the road does not play that battle yet).
set -euo pipefail
gameserver=$1 play=$2 seed=$3 content=$4 extra=${5:-}
finished=(--finished-tutorial)
server_extra=()
roads=()
case "$extra" in
--tutorial) finished=() roads=(--road 1,4) ;;
?*) server_extra=("$extra") ;;
esac
out=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$out"' EXIT

: >"$out/server.log"
"$gameserver" --port 0 --seed "$seed" --packages "$content" --seconds 300 "${finished[@]}" "${server_extra[@]}" \
  >"$out/server.log" 2>&1 &
server_pid=$!
url=
for _ in $(seq 100); do
  url=$(sed -n 's/^gameserver: listening on //p' "$out/server.log")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the game server did not start"; cat "$out/server.log"; exit 1; }

"$play" --server "$url" "${finished[@]}" "${roads[@]}" --seed "$seed" --content "$content" >"$out/play.log" 2>&1 || { cat "$out/play.log"; exit 1; }
cat "$out/play.log"
if [ "$extra" = "--tutorial" ]; then
  for line in "play: game server at $url (running elsewhere)" "  screen ScenePrologue: " "    request POST /log/start" \
              "  screen SceneTutorialBasic: " "  screen SceneTutorialBar: " "  road 4 ends at SceneHome after "; do
    grep -qF -- "$line" "$out/play.log" || { echo "missing from the narration: $line"; exit 1; }
  done
  exit 0
fi
for line in "play: game server at $url (running elsewhere)" "launch again: the same device, its packages current" \
            "    request GET  /public/package/Character.zip" "    request POST /user/save" \
            "  screen SceneHome: home" "  road 2 ends at SceneHome: " "play: road 3 is left out" \
            "  the player before and after road 2: " "    request POST /giftcode/receive" \
            "  road 5 ends at SceneHome; the gift code gave a present" "  the player before and after road 5: " \
            "    request POST /rental/contract" "    request POST /bar/member/sale" "    request POST /friend/answer" \
            "    request POST /friend/request" "    request POST /shop/itembox/buy" "    request POST /shop/life/recovery" \
            "    request POST /charge_log/charge"; do
  grep -qF -- "$line" "$out/play.log" || { echo "missing from the narration: $line"; exit 1; }
done
if grep -q "started by this run" "$out/play.log"; then echo "the runner started a server of its own"; exit 1; fi
[ "$(grep -c "request GET  /public/package/" "$out/play.log")" -eq 9 ] || { echo "packages fetched again"; exit 1; }
[ "$(grep -c "request POST /user/save" "$out/play.log")" -eq 1 ] || { echo "the device registered twice"; exit 1; }
if grep -q "ScenePrologue" "$out/play.log"; then echo "a finished player was routed to the prologue"; exit 1; fi
if [ "$extra" = "--generous-gold" ]; then
  grep -qE -- "the player before and after road 2: gold 1000000 -> [0-9]+ \(\+[0-9]+\)" "$out/play.log" ||
    { echo "road 2 did not credit the result's gold to the rich player"; exit 1; }
fi
