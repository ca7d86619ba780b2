// A program's text as bytes and back: code page 437 (QuickBasic's), or
// UTF-8. The code page's characters come from the engine's own table.

export function codePage437(characterOf) {
  // Each of the code page's characters is one UTF-16 unit: a table of
  // units from bytes, and one of bytes from units (-1: none).
  const units = new Uint16Array(256);
  const bytes = new Int16Array(65536).fill(-1);
  for (let code = 0; code < 256; ++code) {
    const character = code < 128 ? String.fromCharCode(code) : characterOf(code);
    units[code] = character.charCodeAt(0);
    bytes[units[code]] = code;
  }
  return { units, bytes };
}

export function decodeBytes(bytes, encoding, page) {
  if (encoding === 'utf-8') return new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
  const units = new Uint16Array(bytes.length);
  for (let k = 0; k < bytes.length; ++k) units[k] = page.units[bytes[k]];
  return new TextDecoder('utf-16le').decode(units);
}

// The bytes of `text`, or null when a character has no byte in the code page.
export function encodeText(text, encoding, page) {
  if (encoding === 'utf-8') return new TextEncoder().encode(text);
  const bytes = new Uint8Array(text.length);
  for (let k = 0; k < text.length; ++k) {
    const code = page.bytes[text.charCodeAt(k)];
    if (code < 0) return null;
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
