#ifndef ZUNDREL_INDENT_FORMAT_ERROR_H_
#define ZUNDREL_INDENT_FORMAT_ERROR_H_

// A line that cannot be laid out; thrown by the re-indenter.
struct FormatError {
  enum Kind {
    kOverflow,     // a blank count or the level passes 32767
    kLineTooLong,  // the laid-out line would pass 32767 characters
  };
  Kind kind;
};

#endif  // ZUNDREL_INDENT_FORMAT_ERROR_H_
