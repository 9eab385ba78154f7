// Rijndael, 256-bit block and 256-bit key, from the npm package rijndael-js.
// Lines: "ecb <key> <plain> <cipher>" (one block) and "cbc <key> <iv> <plain> <cipher>" (several blocks), hex.
const crypto = require('crypto');
const Rijndael = require('rijndael-js');

function bytes(label, n) {
  const out = [];
  for (let i = 0; out.length < n; ++i)
    out.push(...crypto.createHash('sha256').update(label + ':' + i).digest());
  return Buffer.from(out.slice(0, n));
}
const hex = (b) => Buffer.from(b).toString('hex');

console.log('# Rijndael-256/256 made by make_rijndael_vectors.js (rijndael-js)');
const fixed = [
  [Buffer.alloc(32, 0), Buffer.alloc(32, 0)],
  [Buffer.from('Qm7RvTz2LpHc9WaE' + '\0'.repeat(16), 'binary'), Buffer.from('VLATCHK1:AttacheCase\n\r\nLastDateT', 'binary')],
];
for (let i = 0; i < 4; ++i)
  fixed.push([bytes('key' + i, 32), bytes('plain' + i, 32)]);
for (const [key, plain] of fixed) {
  const c = new Rijndael(key, 'ecb');
  console.log('ecb', hex(key), hex(plain), hex(c.encrypt(plain, 256)));
}
for (let i = 0; i < 2; ++i) {
  const key = bytes('cbckey' + i, 32);
  const iv = bytes('cbciv' + i, 32);
  const plain = bytes('cbcplain' + i, 32 * (3 + i));
  const c = new Rijndael(key, 'cbc');
  console.log('cbc', hex(key), hex(iv), hex(plain), hex(c.encrypt(plain, 256, iv)));
}
