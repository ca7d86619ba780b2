#ifndef ZUNDREL_INDENT_FORMAT_ERROR_H_
#define ZUNDREL_INDENT_FORMAT_ERROR_H_

// A line that cannot be laid out; thrown by the re-indenter.
struct FormatError {
  enum Kind {
    kOverflow,     // a blank count or the level passes 32767
    kLineTooLong,  // the laid-out line would pass 32767 characters
    kMeaningChanged,  // the laid-out line differs from its source beyond its blanks: a fault of the layout
  };
  Kind kind;
};

#endif  // ZUNDREL_INDENT_FORMAT_ERROR_H_
