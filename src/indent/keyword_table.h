#ifndef ZUNDREL_INDENT_KEYWORD_TABLE_H_
#define ZUNDREL_INDENT_KEYWORD_TABLE_H_

#include <span>
#include <string_view>

// The keywords whose letter case --keyword-case sets, as data: each group
// with where its words come from (keyword_table.cc). Every word is written
// in its camel spelling; its upper and lower spellings are its letters in
// that case.

enum class KeywordKind {
  kStatement,       // a word of QuickBasic 4.5 (and QB64), in code
  kUnderscored,     // a QB64 word; after $NOPREFIX also without its underscore
  kPlain64,         // a QB64 word that has no underscore
  kCommentMeta,     // a metacommand QuickBasic reads in a comment ('$INCLUDE)
  kMeta,            // a metacommand QB64 reads as a line of its own ($CONSOLE)
};

struct KeywordGroup {
  KeywordKind kind;
  const char* what;    // what the words are
  const char* source;  // the reference page they were taken from
  const char* words;   // camel spellings, each followed by a blank
};

std::span<const KeywordGroup> KeywordGroups();

#endif  // ZUNDREL_INDENT_KEYWORD_TABLE_H_
