// The playground's WebAssembly engine under Node against the native
// program: every corpus program, and a table of edge cases, formatted with
// each front door's options, must give the same bytes the program writes
// (the DOS run's PROG.BAS, tool mode's standard output), stop where the
// program fails, and tell the same nesting errors and failures.
//   node engine_matches_native.cjs ZUNDREL ENGINE_JS CORPUS_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');

const [zundrel, engineJs, corpus] = process.argv.slice(2).map((arg) => path.resolve(arg));

// The cases beside the corpus: each a rule of the reading or the layout
// that the engine's build could get wrong.
const edgeCases = [
  ['empty', ''],
  ['no line end at the end', 'IF A THEN\nPRINT 1\nEND IF'],
  ['CR LF ends', 'FOR I = 1 TO 2\r\nPRINT I\r\nNEXT I\r\n'],
  ['bare CR ends', 'DO\rPRINT\rLOOP\r'],
  ['a block closed that is not open', 'PRINT 1\nEND IF\nPRINT 2\n'],
  ['a block still open', 'SUB A\nIF B THEN\nPRINT\n'],
  ['blank lines', 'IF A THEN\n\n   \nEND IF\n'],
  ['NUL bytes', 'PRINT\0 1\nIF A THEN\n\0END IF\n'],
  ['only NULs', '\0\0'],
  ['text after a Ctrl-Z', 'IF A THEN\nPRINT\nEND IF\n\x1aold text\r\n'],
  ['Ctrl-Z alone after the text', 'PRINT 1\n\x1a\x1a'],
  ['a kept region', "IF A THEN\n' zundrel: off\n   x = 1\n' zundrel: on\nEND IF\n"],
  ['trailing comments', 'IF A THEN\nPRINT 1 \' one\nX = 2:   REM two\nEND IF\n'],
  ['keywords in code, names and strings', 'for i = 1 to 2: print "next" \' print\nnext i\nEnd If\nfnX = Chr$(65)\n'],
  ['tabs', '\tIF A THEN\n\t\tPRINT 1\t\' c\n\tEND IF\n'],
  ['code page 437 bytes', 'PRINT "\xc9\xcd\xbb"\nIF A THEN PRINT "\xb0"\n'],
  ['a line too long to read', 'PRINT 1\n' + 'X'.repeat(40000) + '\nPRINT 2\n'],
  ['indentation too deep', 'IF A THEN\n'.repeat(9000) + 'PRINT 1\n'],
];

// The options each front door is run with: DOS runs by their command
// line's indentation word, tool mode by --indent, --line-endings and
// --keyword-case.
const dosOptions = [{ word: null, indent: 4 }, { word: '2', indent: 2 }];
const toolOptions = [
  { indent: 4, ends: 'keep', code: 0, keywords: 'keep', keywordCode: 0 },
  { indent: 3, ends: 'lf', code: 2, keywords: 'upper', keywordCode: 1 },
  { indent: 8, ends: 'crlf', code: 1, keywords: 'camel', keywordCode: 3 },
  { indent: 2, ends: 'keep', code: 0, keywords: 'lower', keywordCode: 2 },
];

function corpusFiles(dir) {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) found.push(...corpusFiles(full));
    else if (/\.bas$/i.test(entry.name)) found.push(full);
  }
  return found.sort();
}

function format(engine, bytes, mode, indent, ends, keywords = 0) {
  const at = engine._malloc(Math.max(bytes.length, 1));
  engine.HEAPU8.set(bytes, at);
  const stopped = engine._zundrel_format(at, bytes.length, mode, indent, ends, keywords) === 1;
  engine._free(at);
  const text = Buffer.from(engine.HEAPU8.subarray(engine._zundrel_text(),
    engine._zundrel_text() + engine._zundrel_text_size()));
  const diagnostics = engine.UTF8ToString(engine._zundrel_diagnostics()).split('\n').filter(Boolean)
    .map((line) => line.split('\t'));
  return { stopped, text, diagnostics };
}

// A run of the program, with what it wrote to standard output and error.
function run(args, options, input) {
  return new Promise((resolve, reject) => {
    const child = spawn(zundrel, args, { ...options, stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [], err = [];
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.on('error', reject);
    child.on('close', (status) => resolve({ status, stdout: Buffer.concat(out), stderr: Buffer.concat(err) }));
    child.stdin.on('error', () => {});
    child.stdin.end(input);
  });
}

async function nativeDosRun(bytes, word, folder) {
  const file = path.join(folder, 'PROG.BAS');
  for (const name of fs.readdirSync(folder)) fs.rmSync(path.join(folder, name));
  fs.writeFileSync(file, bytes);
  const done = await run(word === null ? ['PROG'] : ['PROG', word], { cwd: folder }, Buffer.alloc(0));
  return { failed: done.status !== 0, text: fs.readFileSync(file) };
}

// Tool mode in place on a folder holding every text, one file each, with
// one option set: each file's text and what was told of it (its path
// given as <stdin>, as for standard input).
async function nativeTool(texts, indent, ends, keywords, folder) {
  fs.mkdirSync(folder);
  const names = texts.map((_, k) => path.join(folder, `${String(k).padStart(4, '0')}.bas`));
  texts.forEach((bytes, k) => fs.writeFileSync(names[k], bytes));
  const done = await run(['--quiet', '--indent', String(indent), '--line-endings', ends, '--keyword-case', keywords, folder],
    {}, Buffer.alloc(0));
  const told = new Map(names.map((name) => [name, '']));
  for (const line of done.stderr.toString('latin1').split('\n').filter(Boolean)) {
    const name = line.slice(0, line.indexOf(':'));
    if (!told.has(name)) throw new Error(`a message of no file: ${line}`);
    told.set(name, told.get(name) + '<stdin>' + line.slice(name.length) + '\n');
  }
  return names.map((name) => {
    const errors = told.get(name);
    // A failure is told in other words than a nesting fault's (or the count
    // of those not listed), and leaves the file as it was.
    const nesting = /^<stdin>:\d+: (nesting error: |\d+ more nesting faults not listed$)/;
    const failed = errors.split('\n').some((line) => line && !nesting.test(line));
    return { failed, text: fs.readFileSync(name), errors };
  });
}

async function main() {
  const cases = edgeCases.map(([name, text]) => [name, Buffer.from(text, 'latin1')]);
  const programs = corpusFiles(corpus);
  if (programs.length < 100) throw new Error(`only ${programs.length} programs in ${corpus}`);
  for (const file of programs) cases.push([path.relative(corpus, file), fs.readFileSync(file)]);

  // The program's answers first, before the module is loaded: starting a
  // process from one that holds a WebAssembly memory's reservation costs
  // the kernel ten times as much.
  const top = fs.mkdtempSync(path.join(fs.existsSync('/dev/shm') ? '/dev/shm' : os.tmpdir(), 'zundrel-engine-'));
  const native = cases.map(() => ({ dos: [], tool: [] }));
  try {
    let next = 0;
    const worker = async (k) => {
      const folder = path.join(top, `dos${k}`);
      fs.mkdirSync(folder);
      while (next < cases.length) {
        const index = next++;
        for (const { word } of dosOptions) native[index].dos.push(await nativeDosRun(cases[index][1], word, folder));
      }
    };
    await Promise.all(Array.from({ length: Math.min(os.cpus().length, 8) }, (_, k) => worker(k)));
    for (const [k, { indent, ends, keywords }] of toolOptions.entries()) {
      const results = await nativeTool(cases.map(([, bytes]) => bytes), indent, ends, keywords, path.join(top, `tool${k}`));
      results.forEach((result, index) => native[index].tool.push(result));
    }
  } finally {
    fs.rmSync(top, { recursive: true, force: true });
  }

  const engine = await require(path.resolve(engineJs))();
  const failures = [];
  let compared = 0;
  cases.forEach(([name, bytes], index) => {
    dosOptions.forEach(({ word, indent }, k) => {
      const program = native[index].dos[k];
      const wasm = format(engine, bytes, 0, indent, 0);
      ++compared;
      if (!wasm.text.equals(program.text)) failures.push(`${name}: DOS run ${word}: the text differs`);
      if (wasm.stopped !== program.failed)
        failures.push(`${name}: DOS run ${word}: stopped ${wasm.stopped}, the program failed ${program.failed}`);
    });
    toolOptions.forEach(({ indent, ends, code, keywords, keywordCode }, k) => {
      const program = native[index].tool[k];
      const wasm = format(engine, bytes, 1, indent, code, keywordCode);
      ++compared;
      const told = wasm.diagnostics.map(([line, , message]) =>
        (line === '0' ? '<stdin>: ' : `<stdin>:${line}: `) + message + '\n').join('');
      if (!wasm.text.equals(program.text)) failures.push(`${name}: tool ${indent} ${ends} ${keywords}: the text differs`);
      if (wasm.stopped !== program.failed)
        failures.push(`${name}: tool ${indent} ${ends} ${keywords}: stopped ${wasm.stopped}, the program failed ${program.failed}`);
      if (told !== program.errors)
        failures.push(`${name}: tool ${indent} ${ends} ${keywords}: told ${JSON.stringify(told).slice(0, 300)}, ` +
          `the program ${JSON.stringify(program.errors).slice(0, 300)}`);
    });
  });
  // The edge cases that must stop do: the checks above would pass for an
  // engine and a program that both never stop.
  const stopping = ['a line too long to read', 'indentation too deep'];
  for (const name of stopping) {
    const bytes = cases.find(([n]) => n === name)[1];
    if (!format(engine, bytes, 0, 4, 0).stopped || !format(engine, bytes, 1, 4, 0).stopped)
      failures.push(`${name}: the run did not stop`);
  }
  console.log(`${compared} formats of ${cases.length} texts (${programs.length} corpus programs) compared`);
  if (failures.length) {
    console.log(failures.slice(0, 40).join('\n'));
    console.log(`${failures.length} differences`);
    process.exit(1);
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
