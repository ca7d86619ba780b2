// The playground's page: the program in a code editor on the left, the
// engine's text on the right, live; the settings, the diagnostics as links
// to their lines, a view of what changed, files opened and downloaded in
// their own encoding, a link that carries it all, and a bug report.
import { EditorView, basicSetup } from 'codemirror';
import { Annotation, EditorState } from '@codemirror/state';
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';
import { quickBasic } from './quickbasic.js';
import { loadEngine } from './engine.js';
import { codePage437, decodeBytes, encodeText, encodingOf } from './text_bytes.js';
import { kLongestLink, readFragment, shareFragment } from './share_link.js';

const part = (role) => document.querySelector(`[data-role="${role}"]`);
const ui = {
  source: part('source'), result: part('result'), diff: part('diff'), diagnostics: part('diagnostics'),
  mode: part('mode'), indent: part('indent'), eol: part('eol'), keywordCase: part('keyword-case'),
  encoding: part('encoding'),
  open: part('open'), download: part('download'), share: part('share'), shareLink: part('share-link'),
  report: part('report'), status: part('status'), version: part('version'),
  showResult: part('show-result'), showDiff: part('show-diff'),
};

const colours = HighlightStyle.define([
  { tag: tags.keyword, color: 'var(--keyword)', fontWeight: 'bold' },
  { tag: tags.comment, color: 'var(--comment)', fontStyle: 'italic' },
  { tag: tags.string, color: 'var(--string)' },
  { tag: tags.number, color: 'var(--number)' },
  { tag: tags.labelName, color: 'var(--label)', fontWeight: 'bold' },
  { tag: tags.operator, color: 'var(--operator)' },
]);
const editorTheme = EditorView.theme({
  '&': { color: 'var(--text)', backgroundColor: 'var(--field)', height: '100%' },
  '.cm-content': { caretColor: 'var(--text)', fontFamily: 'var(--mono)' },
  '.cm-gutters': { backgroundColor: 'var(--gutter)', color: 'var(--muted)', borderRight: '1px solid var(--line)' },
  '.cm-activeLine': { backgroundColor: 'var(--active)' },
  '.cm-activeLineGutter': { backgroundColor: 'var(--active)' },
  '&.cm-focused .cm-cursor': { borderLeftColor: 'var(--text)' },
  '&.cm-focused .cm-selectionBackground, ::selection': { backgroundColor: 'var(--selection)' },
  '.cm-selectionBackground': { backgroundColor: 'var(--selection)' },
});

let engine;
let page;                 // code page 437's characters
let program = {
  name: 'PROGRAM.BAS',
  lineEnd: '\r\n',        // what the editor's lines are joined with
  pristine: null,         // the opened file's bytes, while the text is as opened
};
let last = null;          // the last result
let timer = 0;
let lastCost = 0;         // ms the last format took

const settings = () => ({
  mode: ui.mode.value,
  indent: Math.min(32767, Math.max(1, Math.trunc(Number(ui.indent.value)) || 4)),
  eol: ui.eol.value,
  keywordCase: ui.keywordCase.value,
  encoding: ui.encoding.value,
});

function say(text) {
  ui.status.textContent = text;
}

// The first line end of a text: what its lines are joined with again.
function firstLineEnd(text) {
  const match = /\r\n|\r|\n/.exec(text);
  return match ? match[0] : '\r\n';
}

// Marks a change that loads a whole program (a file, a link), not an edit.
const loading = Annotation.define();

const editor = new EditorView({
  parent: ui.source,
  state: EditorState.create({
    doc: '',
    extensions: [
      basicSetup, quickBasic, syntaxHighlighting(colours), editorTheme,
      EditorView.contentAttributes.of({ 'aria-label': 'Program' }),
      // A program pasted in place of the whole text brings its line ends.
      EditorView.domEventHandlers({
        paste(event, view) {
          const text = event.clipboardData && event.clipboardData.getData('text/plain');
          const { from, to } = view.state.selection.main;
          if (text && from === 0 && to === view.state.doc.length) program.lineEnd = firstLineEnd(text);
          return false;
        },
      }),
      EditorView.updateListener.of((update) => {
        if (!update.docChanged) return;
        const pasted = update.transactions.some((t) => t.isUserEvent('input.paste'));
        if (!update.transactions.every((t) => t.annotation(loading))) program.pristine = null;
        schedule(pasted ? 0 : undefined);
      }),
    ],
  }),
});

function setProgram(text, { pristine = null, name = program.name } = {}) {
  program = { name, lineEnd: firstLineEnd(text), pristine };
  editor.dispatch({
    changes: { from: 0, to: editor.state.doc.length, insert: text },
    annotations: loading.of(true),
  });
  schedule(0);
}

// The program's bytes, as the engine gets them.
function sourceBytes() {
  if (program.pristine) return program.pristine;
  const text = editor.state.sliceDoc().split('\n').join(program.lineEnd);
  let bytes = encodeText(text, ui.encoding.value, page);
  if (!bytes) {
    // A character code page 437 has no byte for: the text is UTF-8.
    ui.encoding.value = 'utf-8';
    bytes = encodeText(text, 'utf-8', page);
    say('The program has characters outside code page 437: it is taken as UTF-8.');
  }
  return bytes;
}

function schedule(delay) {
  ui.result.dataset.state = 'pending';
  clearTimeout(timer);
  timer = setTimeout(run, delay ?? (lastCost > 30 ? 250 : 0));
}

function run() {
  const started = performance.now();
  const chosen = settings();
  showLineEndChoice();
  last = { ...engine.format(sourceBytes(), chosen), settings: chosen };
  ui.result.textContent = decodeBytes(last.text, chosen.encoding, page);
  showDiagnostics(last.diagnostics);
  last.diffShown = false;
  if (!ui.diff.hidden) showDiff();
  lastCost = performance.now() - started;
  ui.result.dataset.state = 'done';
}

function goToLine(number) {
  const line = editor.state.doc.line(Math.min(number, editor.state.doc.lines));
  editor.dispatch({ selection: { anchor: line.from }, effects: EditorView.scrollIntoView(line.from, { y: 'center' }) });
  editor.focus();
}

function showDiagnostics(diagnostics) {
  ui.diagnostics.replaceChildren();
  if (diagnostics.length === 0) {
    const item = document.createElement('li');
    item.className = 'none';
    item.textContent = 'Nothing to tell.';
    ui.diagnostics.append(item);
    return;
  }
  const linkTo = (line, text, role) => {
    const link = document.createElement('a');
    link.href = `#line-${line}`;
    link.dataset[role] = String(line);
    link.textContent = text;
    link.addEventListener('click', (event) => {
      event.preventDefault();
      goToLine(line);
    });
    return link;
  };
  for (const { line, stops, message } of diagnostics) {
    const item = document.createElement('li');
    if (stops) item.className = 'stops';
    if (line > 0) item.append(linkTo(line, `Line ${line}`, 'line'), ': ');
    // The other lines a message names (the block's opener) are links too.
    message.split(/(line \d+)/).forEach((piece, k) => {
      item.append(k % 2 ? linkTo(Number(piece.slice(5)), piece, 'named') : piece);
    });
    ui.diagnostics.append(item);
  }
}

// What changed: the changed lines with three lines around them, in hunks.
function showDiff() {
  if (!last || last.diffShown) return;
  last.diffShown = true;
  const lines = decodeBytes(last.diff, last.settings.encoding, page).split('\n');
  lines.pop();
  const changed = lines.map((line) => line[0] !== ' ');
  const near = new Array(lines.length).fill(false);
  changed.forEach((yes, k) => {
    if (!yes) return;
    for (let j = Math.max(0, k - 3); j <= Math.min(lines.length - 1, k + 3); ++j) near[j] = true;
  });
  const out = document.createDocumentFragment();
  let inHunk = false;
  let newLine = 0;
  lines.forEach((line, k) => {
    if (line[0] !== '-') ++newLine;
    if (!near[k]) {
      inHunk = false;
      return;
    }
    if (!inHunk) {
      const head = document.createElement('span');
      head.className = 'hunk';
      head.textContent = `@@ from line ${line[0] === '-' ? newLine + 1 : newLine} of the result @@\n`;
      out.append(head);
      inHunk = true;
    }
    const row = document.createElement('span');
    row.className = line[0] === '-' ? 'removed' : line[0] === '+' ? 'added' : 'same';
    row.textContent = line + '\n';
    out.append(row);
  });
  ui.diff.replaceChildren(out);
  if (!changed.some(Boolean)) ui.diff.textContent = last.stopped ? 'The run stops: nothing changes.' : 'Nothing changes.';
}

function showView(diff) {
  ui.diff.hidden = !diff;
  ui.result.hidden = diff;
  ui.showDiff.setAttribute('aria-pressed', String(diff));
  ui.showResult.setAttribute('aria-pressed', String(!diff));
  if (diff) showDiff();
}

async function shareLink() {
  const chosen = settings();
  const src = editor.state.sliceDoc().split('\n').join(program.lineEnd);
  const fragment = await shareFragment({ src, ...chosen });
  const link = location.href.replace(/#.*$/, '') + fragment;
  return { link, tooLong: link.length > kLongestLink };
}

async function copy(text) {
  ui.shareLink.value = text;
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    ui.shareLink.select();
    return document.execCommand && document.execCommand('copy');
  }
}

ui.share.addEventListener('click', async () => {
  const { link, tooLong } = await shareLink();
  if (tooLong) {
    ui.shareLink.value = '';
    say(`This program is too long to share as a link (${link.length} characters; at most ${kLongestLink}): download it and attach the file instead.`);
    return;
  }
  ui.shareLink.value = link;
  history.replaceState(null, '', link);
  say((await copy(link)) ? 'The link is copied: it holds the program and the settings.' : 'The link is in the field above: copy it from there.');
});

ui.report.addEventListener('click', async () => {
  const { link, tooLong } = await shareLink();
  const text = `ZUNDREL ${engine.version}, the playground\n` +
    (tooLong ? `(the program is too long for a link: attach it)\n` : `${link}\n`);
  const copied = await copy(text);
  say(copied ? 'The version and the link are copied: paste them into your bug report, with what you expected.'
    : 'The version and the link are in the field above: copy them into your bug report.');
});

ui.download.addEventListener('click', () => {
  if (!last) return;
  const url = URL.createObjectURL(new Blob([last.text], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = program.name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  say(`${program.name} is downloaded in ${last.settings.encoding === 'utf-8' ? 'UTF-8' : 'code page 437'}.`);
});

ui.open.addEventListener('change', async () => {
  const file = ui.open.files[0];
  if (!file) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  const encoding = encodingOf(bytes);
  ui.encoding.value = encoding;
  setProgram(decodeBytes(bytes, encoding, page), { pristine: bytes, name: file.name });
  say(`${file.name} is open, read as ${encoding === 'utf-8' ? 'UTF-8' : 'code page 437'}.`);
});

// The DOS run always writes CR LF and keeps every letter: its line ends
// and keyword case are not a choice.
const showLineEndChoice = () => {
  ui.eol.disabled = ui.mode.value === 'dos';
  ui.keywordCase.disabled = ui.mode.value === 'dos';
};
// A choice is taken at its 'input' and at its 'change' (all a script's
// choice of an option may send); one more format is all it costs.
for (const name of ['input', 'change']) {
  ui.mode.addEventListener(name, showLineEndChoice);
  for (const control of [ui.mode, ui.indent, ui.eol, ui.keywordCase]) control.addEventListener(name, () => schedule(0));
  ui.encoding.addEventListener(name, () => {
    program.pristine = null;
    schedule(0);
  });
}
ui.showResult.addEventListener('click', () => showView(false));
ui.showDiff.addEventListener('click', () => showView(true));

async function loadFragment() {
  let found;
  try {
    found = await readFragment(location.hash);
  } catch {
    say('The link cannot be read: it is cut short, or it holds more than a program.');
    return false;
  }
  if (!found) return false;
  if (found.mode === 'dos' || found.mode === 'tool') ui.mode.value = found.mode;
  if (found.indent) ui.indent.value = String(found.indent);
  if (['keep', 'crlf', 'lf'].includes(found.eol)) ui.eol.value = found.eol;
  const keywordCase = found.keywordCase ?? found.case;
  if (['keep', 'upper', 'lower', 'camel'].includes(keywordCase)) ui.keywordCase.value = keywordCase;
  if (found.encoding === 'cp437' || found.encoding === 'utf-8') ui.encoding.value = found.encoding;
  setProgram(String(found.src ?? ''));
  return true;
}

const kExample = [
  "DECLARE SUB Greet (who$)", "' Greets everyone on the list", "DIM names$(2)",
  'names$(1) = "Ann": names$(2) = "Bo"', "  FOR i = 1 TO 2", 'IF names$(i) <> "" THEN',
  "      Greet names$(i) ' say hello", "ELSE", '  PRINT "nobody"', "        END IF", "NEXT i",
  "END", "SUB Greet (who$)", 'PRINT "Hello, "; who$', "END SUB", "",
].join('\r\n');

async function start() {
  engine = await loadEngine();
  page = codePage437(engine.characterOf);
  ui.version.textContent = `Version ${engine.version}.`;
  document.documentElement.dataset.version = engine.version;
  window.addEventListener('hashchange', () => {
    if (ui.shareLink.value !== location.href) loadFragment();
  });
  if (!(await loadFragment())) setProgram(kExample);
}

start().catch((error) => say(`The engine could not be started: ${error}`));
