#include "structure/program_structure.h"

#include <algorithm>

namespace {

bool IsDefinition(BlockKind kind) {
  return kind == BlockKind::kSub || kind == BlockKind::kFunction || kind == BlockKind::kType ||
         kind == BlockKind::kDef;
}

}  // namespace

void StructureReader::Fault(const StructureFault& fault) {
  if (listed_ < kMaxListedFaults) {
    faults_.push_back(fault);
    ++listed_;
  } else {
    ++not_listed_;
  }
}

void StructureReader::Push(BlockKind kind) {
  uint32_t block = 0;
  if (keep_blocks_) {
    block = static_cast<uint32_t>(blocks_.size());
    blocks_.push_back(Block{kind, line_});
  }
  stack_.push_back(Open{kind, line_, block});
  ++open_of_kind_[static_cast<size_t>(kind)];
}

void StructureReader::Pop(bool closed) {
  const Open& top = stack_.back();
  if (closed && keep_blocks_) blocks_[top.block].close_line = line_;
  --open_of_kind_[static_cast<size_t>(top.kind)];
  stack_.pop_back();
}

void StructureReader::Apply(const Step& step, int32_t& stand) {
  const size_t kind_index = static_cast<size_t>(step.kind);
  switch (step.what) {
    case Step::kOpen:
      if ((step.kind == BlockKind::kSub || step.kind == BlockKind::kFunction) && !stack_.empty()) {
        const Open& outermost = stack_.front();
        Fault({FaultKind::kBeginsInside, line_, step, outermost.kind, outermost.line});
        while (!stack_.empty()) Pop(false);
        stand = std::min<int32_t>(stand, 0);
      }
      Push(step.kind);
      break;
    case Step::kClose: {
      if (open_of_kind_[kind_index] == 0) {
        Fault({FaultKind::kClosesNothing, line_, step});
        break;
      }
      // The innermost block of its kind, and each one left open inside it.
      size_t at = stack_.size() - 1;
      while (stack_[at].kind != step.kind) --at;
      const Open closed = stack_[at];
      while (stack_.size() - 1 > at) {
        const Open& inner = stack_.back();
        if (IsDefinition(step.kind))
          Fault({FaultKind::kNotClosedBefore, line_, step, inner.kind, inner.line});
        else
          Fault({FaultKind::kClosesWhileOpen, line_, step, inner.kind, inner.line, closed.kind, closed.line});
        Pop(false);
      }
      Pop(true);
      stand = std::min<int32_t>(stand, static_cast<int32_t>(stack_.size()));
      break;
    }
    case Step::kBranch: {
      if (open_of_kind_[kind_index] == 0) {
        Fault({FaultKind::kOutside, line_, step});
      } else {
        while (stack_.back().kind != step.kind) {
          const Open& inner = stack_.back();
          Fault({FaultKind::kNotClosedBefore, line_, step, inner.kind, inner.line});
          Pop(false);
        }
      }
      stand = std::min<int32_t>(stand, static_cast<int32_t>(stack_.size()) - 1);
      break;
    }
  }
}

LineLevels StructureReader::Read(const LineShape& shape, std::string_view code) {
  LineLevels levels;
  levels.before = static_cast<int32_t>(stack_.size());
  int32_t stand = levels.before;
  if (shape.count <= LineShape::kRoom) {
    for (uint32_t i = 0; i < shape.count; ++i) Apply(shape.steps[i], stand);
  } else {
    long_line_.resize(shape.count);
    ReadSteps(code, long_line_.data(), long_line_.size());
    for (const Step& step : long_line_) Apply(step, stand);
  }
  levels.stand = stand;
  levels.after = static_cast<int32_t>(stack_.size());
  ++line_;
  return levels;
}

void StructureReader::End() {
  const uint32_t last = line_ == 0 ? 0 : line_ - 1;
  while (!stack_.empty()) {
    const Open& open = stack_.back();
    Fault({FaultKind::kNotClosedAtEnd, last, Step{}, open.kind, open.line});
    Pop(false);
  }
}

ProgramStructure ReadStructure(std::span<const std::string_view> code_of_lines) {
  ProgramStructure structure;
  StructureReader reader(true);
  structure.levels.reserve(code_of_lines.size());
  for (std::string_view code : code_of_lines) structure.levels.push_back(reader.Read(code));
  reader.End();
  structure.blocks = reader.blocks();
  structure.faults = std::move(reader.faults());
  structure.faults_not_listed = reader.faults_not_listed();
  return structure;
}
