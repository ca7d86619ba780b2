// The engine, built to WebAssembly from the program's own sources
// (zundrel-engine.js, loaded beside this script), behind a small wrapper.

export const kModes = { dos: 0, tool: 1 };
export const kLineEnds = { keep: 0, crlf: 1, lf: 2 };
export const kKeywordCases = { keep: 0, upper: 1, lower: 2, camel: 3 };

export async function loadEngine() {
  const module = await globalThis.createZundrelEngine();
  const bytesAt = (pointer, size) => module.HEAPU8.slice(pointer, pointer + size);
  return {
    version: module.UTF8ToString(module._zundrel_version()),
    characterOf: (code) => module.UTF8ToString(module._zundrel_cp437_character(code)),
    // The front door's text for `bytes`, what it tells and what changed.
    format(bytes, { mode, indent, eol, keywordCase }) {
      const at = module._malloc(Math.max(bytes.length, 1));
      module.HEAPU8.set(bytes, at);
      const stopped = module._zundrel_format(at, bytes.length, kModes[mode], indent, kLineEnds[eol],
        kKeywordCases[keywordCase]) === 1;
      module._free(at);
      const diagnostics = module.UTF8ToString(module._zundrel_diagnostics()).split('\n').filter(Boolean).map((line) => {
        const [number, stops, ...message] = line.split('\t');
        return { line: Number(number), stops: stops === '1', message: message.join('\t') };
      });
      return {
        stopped,
        text: bytesAt(module._zundrel_text(), module._zundrel_text_size()),
        diff: bytesAt(module._zundrel_diff(), module._zundrel_diff_size()),
        diagnostics,
      };
    },
  };
}
