#!/usr/bin/env bash
# The runner against a game server started as a program of its own: both launches are walked, the
# narration names that server, and the packages come from it.
set -euo pipefail
gameserver=$1 play=$2 seed=$3 content=$4
out=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$out"' EXIT

: >"$out/server.log"
"$gameserver" --port 0 --seed "$seed" --packages "$content" --seconds 120 >"$out/server.log" 2>&1 &
server_pid=$!
url=
for _ in $(seq 100); do
  url=$(sed -n 's/^gameserver: listening on //p' "$out/server.log")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the game server did not start"; cat "$out/server.log"; exit 1; }

"$play" --server "$url" --seed "$seed" --content "$content" >"$out/play.log" 2>&1 || { cat "$out/play.log"; exit 1; }
cat "$out/play.log"
for line in "play: game server at $url (running elsewhere)" "launch 2: the same device again" \
            "  package Character.zip: " "  packages: all current, none fetched" "  log-in: returning device"; do
  grep -qF -- "$line" "$out/play.log" || { echo "missing from the narration: $line"; exit 1; }
done
if grep -q "started by this run" "$out/play.log"; then echo "the runner started a server of its own"; exit 1; fi
