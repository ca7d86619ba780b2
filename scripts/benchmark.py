#!/usr/bin/env python3
"""Speed and memory of the formatting pass, measured against the machine's
copy speed.

For each size and each source a QuickBasic source of that size is made:
`generated`, a seeded, realistic program (about 43 bytes a line); `dense`,
seeded short lines (about 20 bytes a line: comments, one-line loops,
labels); `corpus`, the real programs of ../shared/corpus that format
without a marker line (Ctrl-Z and NUL removed, CR LF line ends),
concatenated and repeated to the size. Then, in alternating rounds, the floor (a copy of the file flushed to stable storage
with dd conv=fsync: the tool must make its new file just as durable) and
`zundrel FILE` with standard output redirected are timed. With --terminal
zundrel also runs with its output on a real terminal (an 80x25 tmux pane).

    scripts/benchmark.py                 # 1 MB, 100 MB and 1 GB
    scripts/benchmark.py --sizes 1 100   # sizes in MB
    scripts/benchmark.py --source corpus # the real programs only
    taskset -c 0,1 scripts/benchmark.py  # on two cores
    scripts/benchmark.py --terminal      # also with output to a terminal
    scripts/benchmark.py --profile       # callgrind instruction counts by thread, 1 MB of each
    scripts/benchmark.py --figures tool folder   # tool mode's figures only
    scripts/benchmark.py --figures tool --tool-size 200 --memory-sizes   # on 200 MB, no memory figures
    scripts/benchmark.py --figures lsp           # the language server's only
    scripts/benchmark.py --figures check # what the meaning check costs the DOS pass
    scripts/benchmark.py --figures playground    # the playground's paste to result

Beside the DOS pass's table (`dos`), two more sets of figures, each a ratio
measured side by side in alternating rounds of one run:
`tool`: tool mode in place (`zundrel -- FILE`) on the same bytes as the DOS
pass (`zundrel FILE`), 100 MB of the corpus, and the peak memory of
`--check` and in place on 100 MB and 2 GB (--memory-sizes);
`folder`: the corpus copied ten times over into one folder (about 3,950
files): `zundrel --check` on it against `cat` of the same files, and in place
against a serial loop that reads each file, writes it beside, fsyncs and
renames it over (each round on a fresh copy of the folder);
`playground`: a program of 60,000 lines (whole corpus programs, else the
generated source) pasted into the playground's page in headless Chromium
(bench/playground_paste.py), the time from the paste to the result and to
the next frame drawn, for each front door, beside the native program's
time on the same bytes (`zundrel PROG` and `zundrel -`);
`check`: the DOS pass on 100 MB of the corpus with the check that every
laid-out line keeps its source's bytes apart from blanks and without it (a
build of its own), and the instructions of both on 1 MB by callgrind.

`lsp`: the language server (`zundrel --lsp`) on one document of 60,000 and
of 500,000 lines (--lsp-lines; the corpus's programs repeated, else the
generated source), driven over pipes by a client here: the time from the
last byte of a message written to the last byte of its answer read (a
keystroke to its diagnostics, on-type formatting after Enter, a 50-line
range, a whole format beside `zundrel -` on the same text, ten keystrokes
sent with the same range and with a format, the latter against the format
just before it, round by round), and the server's peak resident memory
against the document's text.

Nothing here is a test: it prints figures, it does not pass or fail.
"""
import argparse
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# A build of its own, so that the developer's build/ keeps its settings.
BUILD = os.path.join(ROOT, "build-bench")
ZUNDREL = os.path.join(BUILD, "zundrel")
GENERATE = os.path.join(BUILD, "zundrel_generate")
PEAK_MEMORY = os.path.join(BUILD, "zundrel_peak_memory")
CORPUS = os.path.join(os.path.dirname(ROOT), "shared", "corpus")
MARKER = b"'<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< Nesting Error Detected!"


def build():
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release", "-DZUNDREL_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j", str(min(8, os.cpu_count())),
                    "--target", "zundrel", "zundrel_generate", "zundrel_peak_memory"],
                   check=True, stdout=subprocess.DEVNULL)


def timed(argv, cwd, memory=False, statuses=(0,), quiet=False):
    """Seconds and, when asked, peak resident memory (KiB) of one run."""
    if memory:
        argv = [PEAK_MEMORY] + argv
    start = time.perf_counter()
    with open(os.devnull, "rb") as stdin, open(os.devnull, "wb") as stdout:
        proc = subprocess.run(argv, cwd=cwd, stdin=stdin, stdout=stdout,
                              stderr=subprocess.PIPE if memory else (subprocess.DEVNULL if quiet else None))
    elapsed = time.perf_counter() - start
    if proc.returncode not in statuses:
        sys.exit(f"{argv} failed with status {proc.returncode}")
    return elapsed, int(proc.stderr.split()[-1]) if memory else 0


def timed_in_terminal(work, name):
    """Seconds of one run with standard output an 80x25 tmux pane."""
    socket = f"zundrel-bench-{os.getpid()}"
    result = os.path.join(work, "terminal.time")
    conf = os.path.join(work, "tmux.conf")
    with open(conf, "w") as f:
        f.write("set -g status off\n")
    script = (f"cd {work} && s=$(date +%s.%N) && {ZUNDREL} {name} </dev/null; "
              f"e=$(date +%s.%N); echo \"$s $e\" > {result}.tmp; mv {result}.tmp {result}; sleep 60")
    if os.path.exists(result):
        os.remove(result)
    subprocess.run(["tmux", "-L", socket, "-f", conf, "new-session", "-d", "-x", "80", "-y", "25",
                    "bash", "-c", script], check=True)
    try:
        while not os.path.exists(result):
            time.sleep(0.01)
        start, end = map(float, open(result).read().split())
        return end - start
    finally:
        subprocess.run(["tmux", "-L", socket, "kill-server"], stderr=subprocess.DEVNULL)


def count_lines(path):
    lines = 0
    with open(path, "rb") as f:
        while block := f.read(1 << 24):
            lines += block.count(b"\n")
    return lines


def corpus_programs(work):
    """The corpus programs that format without a marker line, as CR LF text
    without Ctrl-Z and NUL bytes; None when there is no corpus."""
    if not os.path.isdir(CORPUS):
        return None
    trial = os.path.join(work, "trial")
    os.makedirs(trial)
    programs = []
    for folder, _, names in sorted(os.walk(CORPUS)):
        for name in sorted(names):
            if not name.upper().endswith(".BAS"):
                continue
            with open(os.path.join(folder, name), "rb") as f:
                text = f.read().replace(b"\x1a", b"").replace(b"\x00", b"")
            text = re.sub(rb"\r\n|\r|\n", b"\r\n", text)
            if text and not text.endswith(b"\r\n"):
                text += b"\r\n"
            path = os.path.join(trial, "T.BAS")
            with open(path, "wb") as f:
                f.write(text)
            with open(os.devnull, "rb") as stdin, open(os.devnull, "wb") as stdout:
                status = subprocess.run([ZUNDREL, "T"], cwd=trial, stdin=stdin, stdout=stdout).returncode
            if status == 0:
                with open(path, "rb") as f:
                    if MARKER not in f.read():
                        programs.append(text)
            for leftover in os.listdir(trial):
                os.remove(os.path.join(trial, leftover))
    os.rmdir(trial)
    return programs


def make_source(path, kind, size, programs):
    with open(path, "wb") as out:
        if kind == "corpus":
            # Whole programs, so that every block closes.
            written = 0
            while written < size:
                for text in programs:
                    out.write(text)
                    written += len(text)
                    if written >= size:
                        break
        else:
            extra = ["dense"] if kind == "dense" else []
            subprocess.run([GENERATE, str(size), "7"] + extra, stdout=out, check=True)


def measure(kind, size_mb, rounds, terminal, work, programs):
    source = os.path.join(work, "SOURCE.ORIG")
    make_source(source, kind, size_mb * 1000 * 1000, programs)
    size = os.path.getsize(source)
    lines = count_lines(source)
    floors, runs, memories, terminal_runs = [], [], [], []
    copy = os.path.join(work, "copy.bin")

    def fresh():
        for name in ("B.BAK", "B.BAS"):
            path = os.path.join(work, name)
            if os.path.exists(path):
                os.remove(path)
        shutil.copyfile(source, os.path.join(work, "B.BAS"))
        subprocess.run(["sync"])

    for _ in range(rounds):
        subprocess.run(["sync"])
        floors.append(timed(["dd", f"if={source}", f"of={copy}", "bs=1M", "conv=fsync",
                             "status=none"], work)[0])
        os.remove(copy)
        fresh()
        seconds, memory = timed([ZUNDREL, "B"], work, memory=True)
        runs.append(seconds)
        memories.append(memory)
        if terminal:
            fresh()
            terminal_runs.append(timed_in_terminal(work, "B"))
    floor = statistics.median(floors)
    run = statistics.median(runs)
    # Each round's ratio, of the two runs side by side.
    ratios = [r / f for r, f in zip(runs, floors)]
    row = {
        "source": kind, "size": size_mb, "lines": lines, "floor": floor, "zundrel": run,
        "ratio": statistics.median(ratios), "low": min(ratios), "high": max(ratios),
        "mbs": size / 1e6 / run, "lps": lines / run, "peak_kib": max(memories),
    }
    if terminal:
        row["terminal"] = statistics.median(terminal_runs)
        row["terminal_ratio"] = row["terminal"] / floor
    for name in ("B.BAK", "B.BAS", "SOURCE.ORIG"):
        path = os.path.join(work, name)
        if os.path.exists(path):
            os.remove(path)
    return row


def fresh_copy(source, path):
    if os.path.exists(path):
        os.remove(path)
    shutil.copyfile(source, path)
    subprocess.run(["sync"])


def measure_tool(size_mb, rounds, work, programs):
    """Tool mode in place against the DOS pass on the same bytes."""
    source = os.path.join(work, "SOURCE.ORIG")
    make_source(source, "corpus" if programs else "generated", size_mb * 1000 * 1000, programs)
    dos_runs, tool_runs, dos_memory, tool_memory, stdin_runs, stdin_memory = [], [], [], [], [], []
    for _ in range(rounds):
        for name in ("B.BAK",):
            if os.path.exists(os.path.join(work, name)):
                os.remove(os.path.join(work, name))
        fresh_copy(source, os.path.join(work, "B.BAS"))
        seconds, memory = timed([ZUNDREL, "B"], work, memory=True)
        dos_runs.append(seconds)
        dos_memory.append(memory)
        fresh_copy(source, os.path.join(work, "t.bas"))
        seconds, memory = timed([ZUNDREL, "--quiet", "--", "t.bas"], work, memory=True)
        tool_runs.append(seconds)
        tool_memory.append(memory)
        # Standard input to standard output, from the same bytes.
        with open(source, "rb") as stdin, open(os.devnull, "wb") as stdout:
            start = time.perf_counter()
            proc = subprocess.run([PEAK_MEMORY, ZUNDREL, "--quiet", "-"], stdin=stdin, stdout=stdout,
                                  stderr=subprocess.PIPE, cwd=work)
            stdin_runs.append(time.perf_counter() - start)
            stdin_memory.append(int(proc.stderr.split()[-1]))
    for name in ("B.BAK", "B.BAS", "t.bas", "SOURCE.ORIG"):
        if os.path.exists(os.path.join(work, name)):
            os.remove(os.path.join(work, name))
    dos, tool = statistics.median(dos_runs), statistics.median(tool_runs)
    print(f"tool mode in place, {size_mb} MB: {tool:.3f} s, the DOS pass {dos:.3f} s: "
          f"ratio {tool / dos:.2f} (target <= 1.1); peak {max(tool_memory) / 1024:.1f} MB "
          f"against {max(dos_memory) / 1024:.1f} MB", flush=True)
    stdin = statistics.median(stdin_runs)
    print(f"tool mode, standard input to standard output, {size_mb} MB: {stdin:.3f} s: "
          f"ratio {stdin / dos:.2f} to the DOS pass (target <= 1.2); peak {max(stdin_memory) / 1024:.1f} MB",
          flush=True)


def measure_tool_memory(size_mb, work, programs):
    """Peak memory of --check and in place on a file of the size."""
    source = os.path.join(work, "m.bas")
    make_source(source, "corpus" if programs else "generated", size_mb * 1000 * 1000, programs)
    # --check of the source as made (it would change), then in place.
    check_s, check_kib = timed([ZUNDREL, "--check", "--quiet", "m.bas"], work, memory=True, statuses=(1,))
    place_s, place_kib = timed([ZUNDREL, "--quiet", "--", "m.bas"], work, memory=True)
    recheck_s, recheck_kib = timed([ZUNDREL, "--check", "--quiet", "m.bas"], work, memory=True)
    os.remove(source)
    print(f"peak memory, {size_mb} MB: --check {check_kib / 1024:.1f} MB ({check_s:.2f} s), "
          f"in place {place_kib / 1024:.1f} MB ({place_s:.2f} s), --check of the formatted file "
          f"{recheck_kib / 1024:.1f} MB ({recheck_s:.2f} s) (target < 12 MB)", flush=True)


def corpus_files():
    files = []
    for folder, _, names in sorted(os.walk(CORPUS)):
        for name in sorted(names):
            if name.upper().endswith(".BAS"):
                files.append(os.path.join(folder, name))
    return files


def copy_folder(files, target, copies):
    """The files `copies` times over under `target`; the copies' paths."""
    if os.path.exists(target):
        shutil.rmtree(target)
    paths = []
    for copy in range(copies):
        for i, path in enumerate(files):
            folder = os.path.join(target, f"copy{copy}", f"d{i % 20}")
            os.makedirs(folder, exist_ok=True)
            out = os.path.join(folder, f"{i}_{os.path.basename(path)}")
            shutil.copyfile(path, out)
            paths.append(out)
    subprocess.run(["sync"])
    return paths


def serial_replace(paths):
    """For each file: read it, write it beside, fsync, rename it over."""
    start = time.perf_counter()
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        beside = path + ".new"
        fd = os.open(beside, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
        os.write(fd, data)
        os.fsync(fd)
        os.close(fd)
        os.rename(beside, path)
    return time.perf_counter() - start


def measure_folder(rounds, work):
    """--check against cat, in place against the serial loop, on the corpus ten times over."""
    files = corpus_files()
    target = os.path.join(work, "tree")
    cats, checks, places, loops = [], [], [], []
    paths = copy_folder(files, target, 10)
    size = sum(os.path.getsize(p) for p in paths)
    print(f"folder: {len(paths)} files, {size / 1e6:.1f} MB", flush=True)
    for _ in range(rounds):
        paths = copy_folder(files, target, 10)
        cats.append(timed(["cat"] + paths, work)[0])
        checks.append(timed([ZUNDREL, "--check", "--quiet", "tree"], work, statuses=(0, 1), quiet=True)[0])
        places.append(timed([ZUNDREL, "--quiet", "--", "tree"], work, statuses=(0, 2), quiet=True)[0])
        paths = copy_folder(files, target, 10)
        loops.append(serial_replace(paths))
    shutil.rmtree(target)
    cat, check = statistics.median(cats), statistics.median(checks)
    place, loop = statistics.median(places), statistics.median(loops)
    print(f"--check: {check:.3f} s, cat {cat:.3f} s: ratio {check / cat:.2f} (target <= 1.0)")
    print(f"in place: {place:.3f} s, serial read/write/fsync/rename {loop:.3f} s: "
          f"ratio {place / loop:.2f} (target <= 0.5)", flush=True)


def measure_playground(rounds, work, programs, lines=60000):
    """The page's paste to result against the native program, same bytes."""
    page = os.path.join(BUILD, "web")
    built = subprocess.run([os.path.join(ROOT, "scripts", "build-web.sh"), page], stdout=subprocess.DEVNULL)
    if built.returncode != 0:
        print("the playground cannot be built here (scripts/build-web.sh): no playground figures")
        return
    source = os.path.join(work, "PASTE.BAS")
    if programs:
        chosen, count = [], 0
        while count < lines:
            for text in programs:
                chosen.append(text)
                count += text.count(b"\n")
                if count >= lines:
                    break
        text = b"".join(chosen)
    else:
        make_source(source, "generated", lines * 45, programs)
        with open(source, "rb") as f:
            text = f.read()
    text = b"".join(text.splitlines(keepends=True)[:lines])
    with open(source, "wb") as f:
        f.write(text)
    dos_runs, tool_runs = [], []
    for _ in range(rounds):
        if os.path.exists(os.path.join(work, "P.BAK")):
            os.remove(os.path.join(work, "P.BAK"))
        fresh_copy(source, os.path.join(work, "P.BAS"))
        dos_runs.append(timed([ZUNDREL, "P"], work)[0])
        start = time.perf_counter()
        with open(source, "rb") as stdin:
            subprocess.run([ZUNDREL, "-"], stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        tool_runs.append(time.perf_counter() - start)
    for name in ("P.BAK", "P.BAS"):
        if os.path.exists(os.path.join(work, name)):
            os.remove(os.path.join(work, name))
    native = {"dos": statistics.median(dos_runs), "tool": statistics.median(tool_runs)}
    paste = subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "bench", "playground_paste.py"),
                            os.path.join(page, "playground"), source, str(rounds)],
                           capture_output=True, text=True)
    if paste.returncode != 0:
        print(f"the page could not be timed: {paste.stderr.strip()[-400:]}")
        return
    print(f"playground, {lines:,} lines ({len(text) / 1e6:.1f} MB), medians of {rounds}:")
    for line in paste.stdout.split("\n"):
        if not line.startswith("paste "):
            continue
        _, mode, done, frame = line.split()
        what = "DOS run (zundrel PROG)" if mode == "dos" else "tool mode (zundrel -)"
        print(f"  {what}: paste to result {float(done):.3f} s, to the next frame {float(frame):.3f} s; "
              f"the native program {native[mode]:.3f} s", flush=True)
    os.remove(source)


def profile(work, kind, programs):
    source = os.path.join(work, "P.BAS")
    make_source(source, kind, 1000 * 1000, programs)
    out_file = os.path.join(work, "callgrind.out")
    # One profile per thread: the pass reads, classifies, lays out and
    # writes on threads of their own, and the slowest one sets the pace.
    with open(os.devnull, "rb") as stdin, open(os.devnull, "wb") as stdout:
        subprocess.run(["valgrind", "--tool=callgrind", "--separate-threads=yes",
                        f"--callgrind-out-file={out_file}", ZUNDREL, "P"], cwd=work,
                       stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL, check=True)
    lines = count_lines(os.path.join(work, "P.BAK"))
    print(f"callgrind, 1 MB {kind} source ({lines} lines), by thread:")
    for name in sorted(f for f in os.listdir(work) if f.startswith("callgrind.out")):
        report = subprocess.run(["callgrind_annotate", os.path.join(work, name)],
                                capture_output=True, text=True).stdout
        shown = 0
        for line in report.splitlines():
            if "PROGRAM TOTALS" in line:
                total = int(line.split()[0].replace(",", ""))
                if total < lines:
                    break  # a thread that did next to nothing
                print(f"{name}: {total:,} instructions, {total / lines:.0f} per line")
            elif "%)" in line and ":" in line and len(line) < 400 and shown < 12:
                print("  " + line.strip()[:150])
                shown += 1


class LspClient:
    """A language-server client on pipes for the figures: the server's time
    is taken as the time from the last byte written to the answer read."""

    def __init__(self):
        self.proc = subprocess.Popen([ZUNDREL, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        self.buffer = bytearray()
        self.next_id = 1
        self.request("initialize", {"capabilities": {}})
        self.notify("initialized", {})

    @staticmethod
    def framed(message):
        body = json.dumps(message).encode()
        return b"Content-Length: %d\r\n\r\n" % len(body) + body

    def write(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def read_message(self):
        """The next message's body, read into a buffer of its own length
        (the bytes go from the pipe straight into it, never copied again),
        so that the figure is the server's time rather than the client's
        copies of a large answer."""
        while True:
            end = self.buffer.find(b"\r\n\r\n")
            if end >= 0:
                length = int(re.search(rb"Content-Length: (\d+)", bytes(self.buffer[:end])).group(1))
                body = bytearray(length)
                have = min(length, len(self.buffer) - end - 4)
                body[:have] = self.buffer[end + 4:end + 4 + have]
                del self.buffer[:end + 4 + have]
                view = memoryview(body)
                while have < length:
                    count = self.proc.stdout.readinto(view[have:])
                    if not count:
                        sys.exit("the language server ended")
                    have += count
                view.release()
                return body
            block = self.proc.stdout.read1(1 << 20)
            if not block:
                sys.exit("the language server ended")
            self.buffer += block

    def request_bytes(self, method, params):
        message_id = self.next_id
        self.next_id += 1
        return message_id, self.framed({"jsonrpc": "2.0", "id": message_id, "method": method, "params": params})

    def notify_bytes(self, method, params):
        return self.framed({"jsonrpc": "2.0", "method": method, "params": params})

    def request(self, method, params):
        message_id, data = self.request_bytes(method, params)
        self.write(data)
        return self.wait_for(b'"id":%d,' % message_id)

    def notify(self, method, params):
        self.write(self.notify_bytes(method, params))

    def wait_for(self, needle):
        """The seconds until a message holding `needle` has been read whole."""
        start = time.perf_counter()
        while needle not in self.read_message():
            pass
        return time.perf_counter() - start

    def timed(self, data, needle):
        self.write(data)
        return self.wait_for(needle)

    def peak_kib(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))

    def close(self):
        self.request("shutdown", None)
        self.notify("exit", None)
        self.proc.wait()


def lsp_source(path, lines, programs):
    """A document of `lines` lines: the corpus's programs (else the
    generated source) repeated, cut after that many lines."""
    make_source(path + ".all", "corpus" if programs else "generated", lines * 60, programs)
    with open(path + ".all", "rb") as f:
        text = f.read().decode("latin-1").replace("\r\n", "\n")
    os.remove(path + ".all")
    cut = text.split("\n")[:lines]
    text = "\n".join(cut) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return text


def measure_lsp(lines, rounds, work, programs):
    """The language server's figures on one document of `lines` lines."""
    source = os.path.join(work, "LSP.BAS")
    text = lsp_source(source, lines, programs)
    uri = "file://" + source
    tool_times = []
    for _ in range(rounds):
        with open(source, "rb") as stdin, open(os.devnull, "wb") as stdout:
            start = time.perf_counter()
            subprocess.run([ZUNDREL, "-"], stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL, check=False)
            tool_times.append(time.perf_counter() - start)
    client = LspClient()
    version = 1
    opened = client.timed(client.notify_bytes("textDocument/didOpen", {"textDocument": {
        "uri": uri, "languageId": "qbasic", "version": version, "text": text}}), b"publishDiagnostics")
    middle = lines // 2
    options = {"tabSize": 4, "insertSpaces": True}
    keystrokes, on_types, ranges, formats, queued, queued_ranges = [], [], [], [], [], []

    def change(start_line, start_character, end_line, end_character, new_text):
        nonlocal version
        version += 1
        return client.notify_bytes("textDocument/didChange", {
            "textDocument": {"uri": uri, "version": version},
            "contentChanges": [{"range": {"start": {"line": start_line, "character": start_character},
                                          "end": {"line": end_line, "character": end_character}},
                                "text": new_text}]})

    def diagnostics_of(v):
        return b'"version":%d}' % v

    for _ in range(rounds):
        # A keystroke: one character typed, then taken back.
        keystrokes.append(client.timed(change(middle, 0, middle, 0, "X"), diagnostics_of(version)))
        client.timed(change(middle, 0, middle, 1, ""), diagnostics_of(version))
        # Enter at the end of a line in the middle: the change, then on-type.
        line_end = len(text.split("\n", middle + 1)[middle])
        client.timed(change(middle, line_end, middle, line_end, "\n"), diagnostics_of(version))
        message_id, data = client.request_bytes("textDocument/onTypeFormatting", {
            "textDocument": {"uri": uri}, "position": {"line": middle + 1, "character": 0}, "ch": "\n",
            "options": options})
        on_types.append(client.timed(data, b'"id":%d,' % message_id))
        client.timed(change(middle, line_end, middle + 1, 0, ""), diagnostics_of(version))
        message_id, data = client.request_bytes("textDocument/rangeFormatting", {
            "textDocument": {"uri": uri}, "range": {"start": {"line": middle, "character": 0},
                                                   "end": {"line": middle + 50, "character": 0}},
            "options": options})
        ranges.append(client.timed(data, b'"id":%d,' % message_id))
        # Ten keystrokes sent at once, then the same range: what applying
        # the changes waiting costs.
        data = b"".join(change(middle, k, middle, k, "Y") for k in range(10))
        message_id, request = client.request_bytes("textDocument/rangeFormatting", {
            "textDocument": {"uri": uri}, "range": {"start": {"line": middle, "character": 0},
                                                   "end": {"line": middle + 50, "character": 0}},
            "options": options})
        queued_ranges.append(client.timed(data + request, b'"id":%d,' % message_id))
        client.wait_for(diagnostics_of(version))
        client.timed(change(middle, 0, middle, 10, ""), diagnostics_of(version))
        message_id, data = client.request_bytes("textDocument/formatting",
                                                {"textDocument": {"uri": uri}, "options": options})
        formats.append(client.timed(data, b'"id":%d,' % message_id))
        # Ten keystrokes sent at once, then a format: the answer.
        data = b"".join(change(middle, k, middle, k, "Y") for k in range(10))
        message_id, request = client.request_bytes("textDocument/formatting",
                                                   {"textDocument": {"uri": uri}, "options": options})
        queued.append(client.timed(data + request, b'"id":%d,' % message_id))
        client.wait_for(diagnostics_of(version))
        client.timed(change(middle, 0, middle, 10, ""), diagnostics_of(version))
    peak = client.peak_kib()
    client.close()
    size = len(text.encode("utf-8"))
    tool = statistics.median(tool_times)
    print(f"language server, {lines:,} lines ({size / 1e6:.1f} MB), {rounds} rounds, medians:")
    print(f"  open and first diagnostics    {opened * 1000:8.1f} ms (once)")
    print(f"  keystroke to its diagnostics  {statistics.median(keystrokes) * 1000:8.1f} ms")
    print(f"  on-type after Enter           {statistics.median(on_types) * 1000:8.1f} ms")
    print(f"  50-line range                 {statistics.median(ranges) * 1000:8.1f} ms")
    print(f"  whole format                  {statistics.median(formats) * 1000:8.1f} ms = "
          f"{statistics.median(formats) / tool:.2f} x zundrel - ({tool * 1000:.1f} ms)")
    print(f"  ten keystrokes and a range    {statistics.median(queued_ranges) * 1000:8.1f} ms")
    # Each round's two formats are side by side: the median of their ratios.
    print(f"  ten keystrokes and a format   {statistics.median(queued) * 1000:8.1f} ms = "
          f"{statistics.median(q / f for q, f in zip(queued, formats)):.2f} x one format (round by round)")
    print(f"  peak memory                   {peak * 1024 / 1e6:8.1f} MB = {peak * 1024 / size:.2f} x the text", flush=True)


def measure_check(rounds, work, programs):
    """The check that each laid-out line keeps its source's bytes apart
    from blanks: the DOS pass on 100 MB of the corpus with it and without
    it (a build of its own, ZUNDREL_BENCHMARK_WITHOUT_MEANING_CHECK),
    side by side in alternating rounds; and, where valgrind is installed,
    the instructions of the whole pass on 1 MB, counted by callgrind,
    which no load disturbs."""
    without = BUILD + "-without-check"
    subprocess.run(["cmake", "-S", ROOT, "-B", without, "-DCMAKE_BUILD_TYPE=Release", "-DZUNDREL_TESTS=OFF",
                    "-DZUNDREL_BENCHMARK_WITHOUT_MEANING_CHECK=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", without, "-j", str(min(8, os.cpu_count())), "--target", "zundrel"],
                   check=True, stdout=subprocess.DEVNULL)
    binaries = {"with": ZUNDREL, "without": os.path.join(without, "zundrel")}
    kind = "corpus" if programs else "generated"
    source = os.path.join(work, "CHECK.ORIG")
    make_source(source, kind, 100 * 1000 * 1000, programs)
    times = {name: [] for name in binaries}
    processor = {name: [] for name in binaries}
    for i in range(rounds):
        for name in (("with", "without") if i % 2 == 0 else ("without", "with")):
            for leftover in ("C.BAK", "C.BAS"):
                if os.path.exists(os.path.join(work, leftover)):
                    os.remove(os.path.join(work, leftover))
            fresh_copy(source, os.path.join(work, "C.BAS"))
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            times[name].append(timed([binaries[name], "C"], work)[0])
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            processor[name].append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
    for label, figures in (("wall", times), ("processor", processor)):
        with_check, without_check = statistics.median(figures["with"]), statistics.median(figures["without"])
        ratios = [a / b for a, b in zip(figures["with"], figures["without"])]
        print(f"meaning check, DOS pass on 100 MB {kind}, {label} time: {with_check:.3f} s with it, "
              f"{without_check:.3f} s without, {with_check / without_check:.3f} times "
              f"(round by round {statistics.median(ratios):.3f}, {min(ratios):.3f} to {max(ratios):.3f})")
    if shutil.which("valgrind"):
        small = os.path.join(work, "C.BAS")
        counts = {}
        for name, binary in binaries.items():
            make_source(small, kind, 1000 * 1000, programs)
            out_file = os.path.join(work, "check.callgrind")
            with open(os.devnull, "rb") as stdin, open(os.devnull, "wb") as stdout:
                subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}", binary, "C"],
                               cwd=work, stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL, check=True)
            report = subprocess.run(["callgrind_annotate", out_file], capture_output=True, text=True).stdout
            counts[name] = next(int(line.split()[0].replace(",", "")) for line in report.splitlines()
                                if "PROGRAM TOTALS" in line)
            os.remove(out_file)
            os.remove(os.path.join(work, "C.BAK"))
        lines = count_lines(small)
        print(f"  instructions on 1 MB ({lines:,} lines): {counts['with']:,} with, {counts['without']:,} without, "
              f"{(counts['with'] - counts['without']) / lines:.0f} a line, "
              f"{100 * (counts['with'] / counts['without'] - 1):.1f}% more")
    for name in ("C.BAK", "C.BAS", "CHECK.ORIG"):
        if os.path.exists(os.path.join(work, name)):
            os.remove(os.path.join(work, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", type=int, nargs="+", default=[1, 100, 1000], help="sizes in MB")
    parser.add_argument("--source", nargs="+", choices=["generated", "dense", "corpus"],
                        default=["generated", "dense", "corpus"], help="which sources (default: all three)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--terminal", action="store_true", help="also time with output to a tmux pane")
    parser.add_argument("--profile", action="store_true", help="callgrind instruction counts instead, 1 MB of each source")
    parser.add_argument("--dir", default=None, help="work folder (default: one under build-bench/)")
    parser.add_argument("--figures", nargs="+", choices=["dos", "tool", "folder", "playground", "check", "lsp"],
                        default=["dos", "tool", "folder", "playground", "check", "lsp"],
                        help="which figures (default: all)")
    parser.add_argument("--lsp-lines", type=int, nargs="+", default=[60000, 500000],
                        help="document sizes in lines for the language server's figures")
    parser.add_argument("--memory-sizes", type=int, nargs="*", default=[100, 2000],
                        help="sizes in MB for tool mode's peak memory (none: no such figures)")
    parser.add_argument("--tool-size", type=int, default=100,
                        help="size in MB of the source for tool mode's times against the DOS pass")
    args = parser.parse_args()
    build()
    os.makedirs(BUILD, exist_ok=True)
    work = tempfile.mkdtemp(prefix="bench-", dir=args.dir or BUILD)
    try:
        sources = list(dict.fromkeys(args.source))
        programs = corpus_programs(work) if "corpus" in sources else None
        if "corpus" in sources and programs is None:
            print(f"no corpus at {CORPUS}: the generated source alone")
            sources = ["generated"]
        elif programs is not None:
            print(f"corpus: {len(programs)} programs that format without a marker line, "
                  f"{sum(map(len, programs)):,} bytes")
        if args.profile:
            for kind in sources:
                profile(work, kind, programs)
            return
        cores = len(os.sched_getaffinity(0))
        print(f"machine: {cores} cores to run on (of {os.cpu_count()}); "
              f"{args.rounds} alternating rounds, medians")
        header = f"{'source':>9} {'size':>7} {'lines':>11} {'floor s':>8} {'zundrel s':>9} {'ratio':>6} {'range':>11} {'MB/s':>7} {'lines/s':>11} {'peak RSS':>9}"
        if args.terminal:
            header += f" {'tty s':>7} {'tty ratio':>9}"
        if "tool" in args.figures:
            measure_tool(args.tool_size, args.rounds, work, programs)
            for size in args.memory_sizes:
                measure_tool_memory(size, work, programs)
        if "folder" in args.figures:
            if os.path.isdir(CORPUS):
                measure_folder(args.rounds, work)
            else:
                print(f"no corpus at {CORPUS}: no folder figures")
        if "playground" in args.figures:
            measure_playground(args.rounds, work, programs)
        if "lsp" in args.figures:
            for lines in args.lsp_lines:
                measure_lsp(lines, args.rounds, work, programs)
        if "check" in args.figures:
            measure_check(args.rounds, work, programs)
        if "dos" not in args.figures:
            return
        print(header)
        for kind in sources:
            for size in args.sizes:
                r = measure(kind, size, args.rounds, args.terminal, work, programs)
                line = (f"{r['source']:>9} {r['size']:>5}MB {r['lines']:>11,} {r['floor']:>8.3f} "
                        f"{r['zundrel']:>9.3f} {r['ratio']:>6.2f} {r['low']:>5.2f}-{r['high']:<5.2f} {r['mbs']:>7.1f} {r['lps']:>11,.0f} "
                        f"{r['peak_kib'] / 1024:>7.1f}MB")
                if args.terminal:
                    line += f" {r['terminal']:>7.3f} {r['terminal_ratio']:>9.2f}"
                print(line, flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
