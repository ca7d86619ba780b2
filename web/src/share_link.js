// The program and the settings in the URL's fragment. A shared link is
// "#z=" and the settings as JSON, compressed (deflate) and in base64url;
// the plain link "#src=" and the program's UTF-8 text in base64url, with
// "&indent=N", "&mode=dos|tool", "&eol=keep|crlf|lf",
// "&case=keep|upper|lower|camel" and "&encoding=cp437|utf-8" optionally
// after it, is read too.

export const kLongestLink = 16000;

export function toBase64Url(bytes) {
  let binary = '';
  for (let at = 0; at < bytes.length; at += 8192) binary += String.fromCharCode(...bytes.subarray(at, at + 8192));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let k = 0; k < binary.length; ++k) bytes[k] = binary.charCodeAt(k);
  return bytes;
}

// A link's program is at most this many bytes once inflated: a link made
// to inflate without end is refused, not followed until memory runs out.
export const kLongestInflated = 32 << 20;

async function through(bytes, transform) {
  const reader = new Blob([bytes]).stream().pipeThrough(transform).getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > kLongestInflated) {
      await reader.cancel();
      throw new Error('the link holds more than a program');
    }
    parts.push(value);
  }
  const all = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

export async function shareFragment(settings) {
  const json = new TextEncoder().encode(JSON.stringify(settings));
  return '#z=' + toBase64Url(await through(json, new CompressionStream('deflate-raw')));
}

// The settings a fragment carries, or null when it carries none.
export async function readFragment(fragment) {
  const fields = new URLSearchParams(fragment.replace(/^#/, ''));
  if (fields.has('z')) {
    const json = await through(fromBase64Url(fields.get('z')), new DecompressionStream('deflate-raw'));
    return JSON.parse(new TextDecoder().decode(json));
  }
  if (fields.has('src')) {
    const settings = { src: new TextDecoder().decode(fromBase64Url(fields.get('src'))) };
    for (const name of ['indent', 'mode', 'eol', 'case', 'encoding']) if (fields.has(name)) settings[name] = fields.get(name);
    return settings;
  }
  return null;
}
