#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "indent/line_reindenter.h"
#include "indent/split_model.h"

// Every way of classifying this processor has, and ClassifyLine one line
// at a time, on runs of random lines (the first of a file beginning with a
// byte-order mark or not): each line's parts where the rules written out
// in split_model.h put them, its class and flush-left rule those of its
// parts, for both readings.
TEST(ClassifyLines, EveryWayFollowsTheRules) {
  std::vector<std::pair<const char*, ClassifyFunction>> ways = {{"scalar", ScalarClassify()},
                                                                {"chosen", ClassifyLines}};
  if (Sse2Classify()) ways.push_back({"sse2", Sse2Classify()});
  if (Avx2Classify()) ways.push_back({"avx2", Avx2Classify()});
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    const bool starts_file = random() % 2;
    std::vector<std::string> texts;
    for (size_t i = 1 + random() % 40; i > 0; --i) texts.push_back(split_model::RandomLine(random, 150));
    if (random() % 3 == 0) texts[0] = std::string(kByteOrderMark) + texts[0];
    const std::vector<std::string_view> lines(texts.begin(), texts.end());
    for (const SourceReading reading : {SourceReading::kDos, SourceReading::kStructure}) {
      const bool any_case = reading == SourceReading::kStructure;
      std::vector<std::pair<const char*, std::vector<ClassifiedLine>>> results;
      for (const auto& [name, classify] : ways) {
        std::vector<ClassifiedLine> out(lines.size());
        classify(lines, reading, starts_file, out.data());
        results.push_back({name, out});
      }
      std::vector<ClassifiedLine> one_by_one;
      for (size_t i = 0; i < lines.size(); ++i)
        one_by_one.push_back(ClassifyLine(lines[i], reading, starts_file && i == 0));
      results.push_back({"one by one", one_by_one});
      for (size_t i = 0; i < lines.size(); ++i) {
        const size_t lead = starts_file && i == 0 && lines[i].starts_with(kByteOrderMark) ? 3 : 0;
        const std::string rest = texts[i].substr(lead);
        const split_model::Parts expected = split_model::Split(rest, any_case);
        const char* const at = lines[i].data() + lead;
        for (const auto& [name, out] : results) {
          const ClassifiedLine& line = out[i];
          const std::string where = std::string(name) + ": " + texts[i];
          ASSERT_EQ(line.text.data(), lines[i].data()) << where;
          ASSERT_EQ(line.text.size(), lines[i].size()) << where;
          ASSERT_EQ(line.lead, lead) << where;
          ASSERT_EQ(line.parts.code.data(), at + expected.code_at) << where;
          ASSERT_EQ(line.parts.code.size(), expected.code_size) << where;
          ASSERT_EQ(line.parts.first_word.data(), line.parts.code.data()) << where;
          ASSERT_EQ(line.parts.first_word.size(), expected.word_size) << where;
          ASSERT_EQ(!line.parts.comment.empty(), expected.has_comment) << where;
          if (expected.has_comment) {
            ASSERT_EQ(line.parts.comment.data(), at + expected.comment_at) << where;
            ASSERT_EQ(line.parts.comment.size(), expected.comment_size) << where;
          }
          const StatementClass kind = line.parts.code.empty()
                                          ? StatementClass::kPlain
                                          : ClassifyStatement(line.parts.code, line.parts.first_word);
          ASSERT_EQ(line.kind, kind) << where;
          ASSERT_EQ(line.flush_left, FlushesLeft(line.parts, reading)) << where;
          ASSERT_EQ(line.stand, 0) << where;
        }
      }
    }
  }
}
