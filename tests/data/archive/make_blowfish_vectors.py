# Blowfish ECB from python3-cryptography, in the archive's word order: each 4-byte half of a block
# is read little-endian, so every half is byte-swapped before and after the standard (big-endian)
# cipher. Lines: "ecb <key> <plain> <cipher>", hex, plain and cipher of several blocks.
import hashlib
from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes


def data(label, n):
    out = b""
    i = 0
    while len(out) < n:
        out += hashlib.sha256(("%s:%d" % (label, i)).encode()).digest()
        i += 1
    return out[:n]


def swap_halves(b):
    return b"".join(b[i:i + 4][::-1] for i in range(0, len(b), 4))


def encrypt(key, plain):
    enc = Cipher(Blowfish(key), modes.ECB()).encryptor()
    return swap_halves(enc.update(swap_halves(plain)) + enc.finalize())


print("# Blowfish ECB, little-endian halves, made by make_blowfish_vectors.py (python3-cryptography)")
cases = [
    (b"\x00" * 8, b"\x00" * 8),
    (b"Qm7RvTz2LpHc9WaE#Velorin-Archive-Key!", b"VLATCHK1:AttacheCase\n\r\nLastDateT"),
    (data("key-short", 4), data("plain-short", 16)),
    (data("key-mid", 21), data("plain-mid", 32)),
    (data("key-long", 56), data("plain-long", 64)),
]
for key, plain in cases:
    print("ecb", key.hex(), plain.hex(), encrypt(key, plain).hex())
