#!/bin/sh
# Makes the known-answer vectors of the two archive ciphers with implementations that are not
# ours. Not run by the build; run by hand when the vector files need to be made again:
#   sh tests/data/archive/make_vectors.sh /tmp/some-scratch-folder
# Needs node with the npm package rijndael-js (installed into the scratch folder, not the repo)
# and python3 with the cryptography package (Blowfish).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scratch=${1:?scratch folder for npm}
mkdir -p "$scratch"
(cd "$scratch" && [ -d node_modules/rijndael-js ] || npm install --no-save rijndael-js >/dev/null)
NODE_PATH="$scratch/node_modules" node "$here/make_rijndael_vectors.js" > "$here/rijndael256_vectors.txt"
python3 "$here/make_blowfish_vectors.py" > "$here/blowfish_le_vectors.txt"
