// Writes a realistic QuickBasic program of about the size asked for, the
// same bytes for the same seed: nested blocks of every kind, comments,
// strings holding apostrophes and REM, labels, long lines, CR LF ends.
// With `dense`, short lines as some real programs have them (about 21
// bytes a line): many comment lines, one-line loops, labels and closers.
//   zundrel_generate SIZE_BYTES SEED [dense] > FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Random {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

const char* const kNames[] = {"score", "total%", "i", "j", "k", "x!", "y!", "name$", "count&", "map(i, j)"};
const char* const kComments[] = {"' keep the running total", "' it's the player's turn",
                                 "REM reset the board", "' 5\" disk drive", "' see below:"};

std::string Name(Random& r) { return kNames[r.Below(10)]; }

std::string Statement(Random& r) {
  switch (r.Below(8)) {
    case 0: return Name(r) + " = " + Name(r) + " + " + std::to_string(r.Below(100));
    case 1: return "PRINT \"it's \"; " + Name(r) + "; \" REM not a comment\"";
    case 2: return "CALL Draw(" + std::to_string(r.Below(320)) + ", " + std::to_string(r.Below(200)) + ")";
    case 3: return "LOCATE " + std::to_string(1 + r.Below(25)) + ", 1: PRINT STRING$(40, \"-\")";
    case 4: return "IF " + Name(r) + " > 0 THEN " + Name(r) + " = 0 ELSE " + Name(r) + " = 1";
    case 5: return "FOR t = 1 TO 10: " + Name(r) + " = t: NEXT t";
    case 6: {
      std::string data = "DATA ";
      int n = 10 + r.Below(60);
      for (int i = 0; i < n; ++i) data += std::to_string(r.Below(1000)) + (i + 1 < n ? ", " : "");
      return data;
    }
    default: return "a$ = \"" + std::string(static_cast<size_t>(r.Below(60)), 'x') + "\"";
  }
}

void Emit(std::string& out, int depth, const std::string& text, Random& r) {
  // Indentation as people left it: none, tabs or a few blanks.
  int style = r.Below(3);
  if (style == 1) out.append(static_cast<size_t>(depth), '\t');
  if (style == 2) out.append(static_cast<size_t>(r.Below(6)), ' ');
  out += text;
  if (r.Below(5) == 0) out += std::string(1 + r.Below(8), ' ') + kComments[r.Below(5)];
  out += "\r\n";
}

void Block(std::string& out, int depth, Random& r) {
  int kind = r.Below(7);
  int body = 1 + r.Below(6);
  auto inner = [&]() {
    for (int i = 0; i < body; ++i) {
      if (depth < 6 && r.Below(4) == 0)
        Block(out, depth + 1, r);
      else
        Emit(out, depth + 1, Statement(r), r);
    }
  };
  switch (kind) {
    case 0:
      Emit(out, depth, "IF " + Name(r) + " < " + std::to_string(r.Below(50)) + " THEN", r);
      inner();
      Emit(out, depth, "ELSE", r);
      Emit(out, depth + 1, Statement(r), r);
      Emit(out, depth, "END IF", r);
      break;
    case 1:
      Emit(out, depth, "FOR i = 1 TO " + std::to_string(1 + r.Below(99)), r);
      inner();
      Emit(out, depth, "NEXT i", r);
      break;
    case 2:
      Emit(out, depth, "DO WHILE " + Name(r) + " <> 0", r);
      inner();
      Emit(out, depth, "LOOP", r);
      break;
    case 3:
      Emit(out, depth, "SELECT CASE " + Name(r), r);
      Emit(out, depth, "CASE 1, 2", r);
      inner();
      Emit(out, depth, "CASE ELSE", r);
      Emit(out, depth + 1, Statement(r), r);
      Emit(out, depth, "END SELECT", r);
      break;
    case 4:
      Emit(out, depth, "WHILE " + Name(r) + " > 0", r);
      inner();
      Emit(out, depth, "WEND", r);
      break;
    case 5:
      Emit(out, depth, "' --- section " + std::to_string(r.Below(1000)) + " ---", r);
      Emit(out, depth, "Label" + std::to_string(r.Below(10000)) + ":", r);
      inner();
      break;
    default:
      inner();
      break;
  }
}

// Dense code: short statements, a comment on every third line or so.
const char* const kShort[] = {"x = x + 1", "PRINT i; j; \"it's\"", "score = score + 10", "CLS", "GOSUB 100",
                              "y! = x! / 2 + z!", "RETURN", "COLOR 14, 1", "k = k - 1", "LOCATE row, 1"};
const char* const kShortComments[] = {"' next", "' move it", "REM", "' it's done", "' x"};

void DenseLine(std::string& out, int depth, const std::string& text, Random& r) {
  if (r.Below(3) != 0) out.append(static_cast<size_t>(4 * depth), ' ');
  out += text;
  if (r.Below(3) == 0) out += std::string(" ") + kShortComments[r.Below(5)];
  out += "\r\n";
}

void DenseBlock(std::string& out, int depth, Random& r) {
  const int body = 1 + r.Below(6);
  auto inner = [&]() {
    for (int i = 0; i < body; ++i) {
      switch (r.Below(10)) {
        case 0: case 1:
          if (depth < 6) {
            DenseBlock(out, depth + 1, r);
            break;
          }
          [[fallthrough]];
        case 2: DenseLine(out, depth + 1, kShortComments[r.Below(5)], r); break;
        case 3: DenseLine(out, depth + 1, "FOR t = 1 TO 9: NEXT", r); break;
        case 4:
          if (r.Below(2) == 0) {
            out += "\r\n";
            break;
          }
          [[fallthrough]];
        case 5: {
          std::string label = std::to_string(r.Below(1000));
          label.insert(label.begin(), 'L');
          label += ':';
          DenseLine(out, 0, label, r);
          break;
        }
        default: DenseLine(out, depth + 1, kShort[r.Below(10)], r); break;
      }
    }
  };
  switch (r.Below(4)) {
    case 0:
      DenseLine(out, depth, "IF x THEN", r);
      inner();
      DenseLine(out, depth, "END IF", r);
      break;
    case 1:
      DenseLine(out, depth, "FOR i = 1 TO 9", r);
      inner();
      DenseLine(out, depth, "NEXT", r);
      break;
    case 2:
      DenseLine(out, depth, "DO", r);
      inner();
      DenseLine(out, depth, "LOOP", r);
      break;
    default:
      DenseLine(out, depth, "' ---", r);
      inner();
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool dense = argc == 4 && std::string(argv[3]) == "dense";
  if (argc != 3 && !dense) {
    std::fprintf(stderr, "usage: %s SIZE_BYTES SEED [dense]\n", argv[0]);
    return 2;
  }
  const unsigned long long size = std::strtoull(argv[1], nullptr, 10);
  Random r{std::strtoull(argv[2], nullptr, 10) * 2654435761ull + 1};
  unsigned long long written = 0;
  std::string out;
  int sub = 0;
  while (written < size) {
    out.clear();
    Emit(out, 0, "DECLARE SUB Part" + std::to_string(sub) + " ()", r);
    Emit(out, 0, "SUB Part" + std::to_string(sub++) + " ()", r);
    for (int i = 0; i < 20; ++i) {
      if (dense)
        DenseBlock(out, 1, r);
      else
        Block(out, 1, r);
    }
    Emit(out, 0, "END SUB", r);
    if (written + out.size() > size) out.resize(size - written);
    std::fwrite(out.data(), 1, out.size(), stdout);
    written += out.size();
  }
  return 0;
}
