const ShiftJis = (() => {
  const decoder = new TextDecoder('shift_jis');
  const encodeTable = new Map();
  // A code's character: one byte as its value, two as lead × 256 + trail.
  const decodeTable = new Map();
  // Every code CP932 has, in the order whose first code of a character is
  // the one the desktop's converter writes: the lowest, except that the
  // IBM extensions (0xFA..0xFC) win over their NEC-selected copies (0xED, 0xEE).
  // All codes are decoded in one call, each followed by an LF, which no
  // code holds: a code that is not CP932 decodes to U+FFFD (and its
  // trail byte, when that is ASCII).
  const codes = [];
  for (let b = 0; b < 0x80; ++b) if (b !== 0x0A) codes.push([b]);
  for (let b = 0xA1; b <= 0xDF; ++b) codes.push([b]);
  const leads = [];
  for (let l = 0x81; l <= 0x9F; ++l) leads.push(l);
  for (let l = 0xE0; l <= 0xFC; ++l) if (l !== 0xED && l !== 0xEE) leads.push(l);
  leads.push(0xED, 0xEE);
  for (const l of leads)
    for (let t = 0x40; t <= 0xFC; ++t) if (t !== 0x7F) codes.push([l, t]);
  const all = new Uint8Array(codes.reduce((n, c) => n + c.length + 1, 0));
  let at = 0;
  for (const code of codes) { all.set(code, at); at += code.length; all[at++] = 0x0A; }
  const texts = decoder.decode(all).split('\n');
  encodeTable.set('\n', [0x0A]);
  decodeTable.set(0x0A, '\n');
  codes.forEach((code, i) => {
    const text = texts[i];
    if (text.length === 0 || text.includes('\uFFFD') || [...text].length !== 1) return;
    if (code.length === 2 && text.codePointAt(0) < 0x80) return;
    decodeTable.set(code.length === 1 ? code[0] : (code[0] << 8) | code[1], text);
    if (!encodeTable.has(text)) encodeTable.set(text, code);
  });
  // Characters that the desktop's converter writes as a code that reads back
  // as another character: ¢ £ ¥ ¬ — ‖ ‾ − 〜.
  for (const [c, code] of [[0xA2, [0x81, 0x91]], [0xA3, [0x81, 0x92]], [0xA5, [0x5C]], [0xAC, [0x81, 0xCA]],
    [0x2014, [0x81, 0x5C]], [0x2016, [0x81, 0x61]], [0x203E, [0x7E]], [0x2212, [0x81, 0x7C]], [0x301C, [0x81, 0x60]]])
    encodeTable.set(String.fromCodePoint(c), code);
  return {
    // Bytes that are not Shift-JIS show as U+FFFD, one per byte.
    Decode(bytes) {
      let text = '';
      for (let i = 0; i < bytes.length;) {
        const pair = i + 1 < bytes.length && bytes[i] >= 0x81 ? decodeTable.get((bytes[i] << 8) | bytes[i + 1]) : undefined;
        if (pair !== undefined) {
          text += pair;
          i += 2;
        } else {
          text += decodeTable.get(bytes[i]) ?? '\uFFFD';
          i += 1;
        }
      }
      return text;
    },
    // A character CP932 lacks becomes '?'.
    Encode(text) {
      const out = [];
      for (const c of text) {
        const code = encodeTable.get(c);
        if (code) out.push(...code); else out.push(0x3F);
      }
      return new Uint8Array(out);
    },
    Has(c) { return encodeTable.has(c); },
    encodeTable,
  };
})();
