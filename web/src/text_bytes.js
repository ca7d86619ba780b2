// A program's text as bytes and back: code page 437 (QuickBasic's), or
// UTF-8. The code page's characters come from the engine's own table.

export function codePage437(characterOf) {
  const decode = [];
  for (let code = 0; code < 256; ++code) decode.push(code < 128 ? String.fromCharCode(code) : characterOf(code));
  const encode = new Map(decode.map((character, code) => [character, code]));
  return { decode, encode };
}

export function decodeBytes(bytes, encoding, page) {
  if (encoding === 'utf-8') return new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
  const parts = [];
  for (let at = 0; at < bytes.length; at += 8192) {
    let chunk = '';
    const end = Math.min(bytes.length, at + 8192);
    for (let k = at; k < end; ++k) chunk += page.decode[bytes[k]];
    parts.push(chunk);
  }
  return parts.join('');
}

// The bytes of `text`, or null when a character has no byte in the code page.
export function encodeText(text, encoding, page) {
  if (encoding === 'utf-8') return new TextEncoder().encode(text);
  const bytes = new Uint8Array(text.length);
  for (let k = 0; k < text.length; ++k) {
    const unit = text.charCodeAt(k);
    if (unit < 128) {
      bytes[k] = unit;
      continue;
    }
    const code = page.encode.get(text[k]);
    if (code === undefined) return null;
    bytes[k] = code;
  }
  return bytes;
}

// A file's encoding: UTF-8 where its bytes are valid UTF-8 with a
// character outside ASCII, else code page 437.
export function encodingOf(bytes) {
  if (!bytes.some((byte) => byte >= 128)) return 'cp437';
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return 'utf-8';
  } catch {
    return 'cp437';
  }
}
