#ifndef ZUNDREL_STRUCTURE_PROGRAM_STRUCTURE_H_
#define ZUNDREL_STRUCTURE_PROGRAM_STRUCTURE_H_

// The program's structure, as a reader of QuickBasic sees it: the blocks
// it is made of, matched by kind, where each line stands among them, and
// the faults in their nesting. Tool mode and the language server lay out
// from it; the DOS run keeps its own count of openers and closers
// (indent/) and never reads this.
//
// How a line is read. The code of a line (its comment taken off by the
// caller) is read apart into statements at the colons outside strings. A
// statement is a block statement when its first word is one of these, in
// any letter case and as a whole word (SUBTOTAL = 5 is an assignment):
//
//   opens          branches                 closes
//   IF ... THEN    ELSEIF, ELSE             END IF
//   FOR                                     NEXT (NEXT j, i closes two)
//   DO                                      LOOP
//   WHILE                                   WEND
//   SELECT CASE    CASE                     END SELECT
//   SUB                                     END SUB
//   FUNCTION                                END FUNCTION
//   TYPE                                    END TYPE
//   DEF FN         (no "=", not DEF SEG)    END DEF
//
// An IF opens a block only when THEN ends the line's last statement; an IF
// with a statement after THEN is a one-line IF, and the rest of the line
// belongs to it. A line number before the first statement is passed over.
// So a one-line loop (FOR i = 1 TO 3: PRINT i: NEXT) opens nothing, a
// closer behind a colon closes, and END alone (or END with anything but
// the words above) is a plain statement.
//
// How the blocks are matched, and what a fault does. Open blocks are kept
// on a stack; each fault is reported where it can first be known:
// - a closer closes the innermost open block of its kind; blocks still
//   open inside that one are closed with it, each reported ("FOR on line 3
//   is not closed before END SUB on line 9"; for the closer of a loop, an
//   IF or a SELECT CASE: "NEXT on line 40 closes FOR on line 33 while the
//   DO on line 35 is still open");
// - a closer with no open block of its kind changes nothing ("END IF on
//   line 12 closes no open block");
// - a branch (ELSE, ELSEIF, CASE) closes the blocks open inside its own
//   block, each reported, or, outside any block of its kind, changes
//   nothing ("CASE outside SELECT CASE");
// - a SUB or FUNCTION that begins while blocks are open closes them all,
//   reported once ("SUB on line 50 begins inside the FUNCTION on line
//   10", naming the outermost);
// - blocks open after the last line are reported on it ("IF on line 30 is
//   not closed before the end of the file").
// So one slip gives one or two faults, and the lines after the enclosing
// block stand where they would without it. At most kMaxListedFaults
// faults a file are listed; the rest are counted.
//
// Where a line stands. `LineLevels::before` and `after` are the blocks
// open before and after the line; `stand` is where its code stands: the
// fewest blocks open at any point of the line, a branch counting as one
// less than the blocks open at it (so a closer stands with the statements
// around its block, and ELSE with its IF). A line without code stands at
// `before`. Laid out with w blanks a level, a code line has
// w × (stand + 1) blanks before it; `stand` is -1 only for a branch with
// nothing open.
//
// Cost: one pass, the work of a line bounded by its length and the blocks
// it closes (each block is closed once); nothing is allocated per line
// but the stack (and, when kept, the list of blocks). ShapeOf may run on
// any thread ahead of the reader, which takes the lines in order.
//
// Plain code over bytes: uses only base/.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class BlockKind : uint8_t { kIf, kFor, kDo, kWhile, kSelect, kSub, kFunction, kType, kDef };
constexpr size_t kBlockKinds = 9;

// "IF", "FOR", "DO", "WHILE", "SELECT CASE", "SUB", "FUNCTION", "TYPE", "DEF FN".
std::string_view OpenerWord(BlockKind kind);
// "END IF", "NEXT", "LOOP", "WEND", "END SELECT", "END SUB", "END FUNCTION", "END TYPE", "END DEF".
std::string_view CloserWord(BlockKind kind);

// What one block statement does; a NEXT with n names is n closes.
struct Step {
  enum What : uint8_t { kOpen, kClose, kBranch };
  What what = kOpen;
  BlockKind kind = BlockKind::kIf;  // of a branch: kIf (ELSE, ELSEIF) or kSelect (CASE)
  bool else_if = false;             // the branch is ELSEIF
};

// The block statements of a line's code (without its comment), in order:
// writes the first `room` of them to `out` and returns how many there are.
size_t ReadSteps(std::string_view code, Step* out, size_t room);

// A line's steps, read ahead of the structure; a line with more than kRoom
// (rare) is read again by the reader.
struct LineShape {
  static constexpr size_t kRoom = 5;
  uint32_t count = 0;
  Step steps[kRoom];
};
LineShape ShapeOf(std::string_view code);

struct LineLevels {
  int32_t before = 0;
  int32_t stand = 0;
  int32_t after = 0;
};

constexpr uint32_t kNoLine = UINT32_MAX;

// Lines are counted from 0 here; the messages count them from 1.
struct Block {
  BlockKind kind;
  uint32_t open_line;
  uint32_t close_line = kNoLine;  // none: not closed by a closer of its own
};

enum class FaultKind : uint8_t {
  kNotClosedBefore,  // "<open> on line <a> is not closed before <word> on line <b>"
  kNotClosedAtEnd,   // "<open> on line <a> is not closed before the end of the file"
  kClosesWhileOpen,  // "<word> on line <b> closes <closed> on line <c> while the <open> on line <a> is still open"
  kClosesNothing,    // "<word> on line <b> closes no open block"
  kOutside,          // "<word> outside <IF | SELECT CASE>"
  kBeginsInside,     // "<word> on line <b> begins inside the <open> on line <a>"
};

struct StructureFault {
  FaultKind kind;
  uint32_t line;             // b: where it is reported, the line of `word`
  Step word;                 // the statement that found it (for kNotClosedAtEnd, none)
  BlockKind open_kind = BlockKind::kIf;  // a: the block left open or begun inside
  uint32_t open_line = kNoLine;          //    (kNoLine for kClosesNothing, kOutside)
  BlockKind closed_kind = BlockKind::kIf;  // c: the block the closer closes (kClosesWhileOpen)
  uint32_t closed_line = kNoLine;
};

constexpr size_t kMaxListedFaults = 1000;

// The fault in words, as tool mode and the editor show it (after their
// "nesting error: ").
std::string FaultMessage(const StructureFault& fault);
// The line after the listed faults: "N more nesting faults not listed".
std::string FaultsNotListedMessage(size_t count);

// Reads a program's lines one after another.
class StructureReader {
 public:
  // With `keep_blocks`, every block is listed (blocks()). `first_line`:
  // the number of the first line read, for a reading that starts at a
  // line with no block open (lines before it are not read).
  explicit StructureReader(bool keep_blocks = false, uint32_t first_line = 0)
      : keep_blocks_(keep_blocks), line_(first_line) {}

  // The next line, given its code (comment taken off) and ShapeOf(code).
  LineLevels Read(const LineShape& shape, std::string_view code);
  LineLevels Read(std::string_view code) { return Read(ShapeOf(code), code); }
  // The next line, one whose code holds no block statement (ShapeOf finds
  // no step in it): as Read, without reading it.
  LineLevels Pass() {
    const int32_t depth = static_cast<int32_t>(stack_.size());
    ++line_;
    return {depth, depth, depth};
  }
  // After the last line: the blocks still open are reported on it.
  void End();

  // The faults listed since they were last taken (a caller that streams
  // takes them after each run of lines).
  std::vector<StructureFault>& faults() { return faults_; }
  // Faults found past the first kMaxListedFaults.
  size_t faults_not_listed() const { return not_listed_; }
  const std::vector<Block>& blocks() const { return blocks_; }
  size_t depth() const { return stack_.size(); }
  uint32_t lines_read() const { return line_; }

 private:
  struct Open {
    BlockKind kind;
    uint32_t line;
    uint32_t block;  // index in blocks_, when kept
  };
  void Apply(const Step& step, int32_t& stand);
  void Push(BlockKind kind);
  // Takes the top block off; `closed`: by a closer of its own on this line.
  void Pop(bool closed);
  void Fault(const StructureFault& fault);

  bool keep_blocks_;
  uint32_t line_ = 0;  // the line being read
  std::vector<Open> stack_;
  size_t open_of_kind_[kBlockKinds] = {};
  std::vector<Block> blocks_;
  std::vector<StructureFault> faults_;
  size_t listed_ = 0;
  size_t not_listed_ = 0;
  std::vector<Step> long_line_;  // the steps of a line with more than LineShape::kRoom
};

// The whole structure of a program at once, from the code of each line.
struct ProgramStructure {
  std::vector<LineLevels> levels;  // one for each line
  std::vector<Block> blocks;       // in the order they open
  std::vector<StructureFault> faults;
  size_t faults_not_listed = 0;
};
ProgramStructure ReadStructure(std::span<const std::string_view> code_of_lines);

#endif  // ZUNDREL_STRUCTURE_PROGRAM_STRUCTURE_H_
