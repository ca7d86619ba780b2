// Printing to today's printers: the job followed to its end on the printing
// screen, and the host's pieces that decide where the listing goes and
// what a print server's answers mean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pdf/stream_pages.h"
#include "host/posix/ipp_job_query.h"
#include "host/posix/paper_setting.h"
#include "host/posix/print_queue.h"
#include "support/test_support.h"

namespace {

using Lines = std::vector<std::string>;
using S = PrintJobState;

const char* const kSource = "FOR i = 1 TO 2\r\nPRINT i\r\nNEXT i\r\n";
const char* const kWaitText = "Waiting For The Print Queue: ";
constexpr int kWaitSeconds = 60;

struct FollowCase {
  const char* name;
  std::vector<S> answers;
  int status;
  int questions;  // how often the program asks before it stops
};

TEST(PrintJob, IsFollowedOnThePrintingScreenForABoundedTime) {
  const FollowCase cases[] = {
      {"done at once", {S::kDone}, 0, 1},
      {"done after two waits", {S::kPending, S::kPending, S::kDone}, 0, 3},
      {"no longer followed (held)", {S::kPending, S::kUnknown}, 0, 2},
      {"still pending at the end: sent", {S::kPending}, 0, 1 + kWaitSeconds},
      {"failed after a wait", {S::kPending, S::kFailed}, 1, 2},
      {"failed at once", {S::kFailed}, 1, 1},
  };
  for (const FollowCase& c : cases) {
    FakeRun run;
    run.fake.files.Put("PROG.BAS", kSource);
    run.fake.printer.job_states = c.answers;
    std::vector<std::string> wait_rows;
    run.fake.printer.on_job_question = [&run, &wait_rows] {
      wait_rows.push_back(TrimRight(std::string(run.dos->console.screen().Row(17))));
    };
    EXPECT_EQ(run.Run("PROG /P"), c.status) << c.name;
    EXPECT_EQ(run.fake.printer.job_questions, c.questions) << c.name;
    ASSERT_EQ(wait_rows.size(), static_cast<size_t>(c.questions)) << c.name;
    // The first question comes before any wait; each later one follows a
    // second's wait with the seconds left on the screen, counting down,
    // under the printing boxes.
    for (int i = 1; i < c.questions; ++i)
      EXPECT_EQ(wait_rows[static_cast<size_t>(i)],
                std::string(24, ' ') + kWaitText + std::to_string(kWaitSeconds - i + 1))
          << c.name << " question " << i;
    EXPECT_EQ(run.fake.printer.finishes, 1) << c.name;
    EXPECT_TRUE(run.fake.files.Has("PROG.BAS") && run.fake.files.Has("PROG.BAK")) << c.name;
    // A job that did not print is a printer fault: the contents are kept.
    EXPECT_EQ(run.fake.files.Has("PROG.TOC"), c.status == 1) << c.name;
    bool reported = false;
    for (const std::string& row : run.Rows())
      reported |= row == "Device fault in line 0 of module ZUNDREL  at address 0000:0009";
    EXPECT_EQ(reported, c.status == 1) << c.name;
  }
}

TEST(PrintQueue, JobStatesMeanWhatTheServerMeans) {
  struct Case {
    int state;
    std::vector<std::string> reasons;
    std::string message;
    S want;
  };
  const Case cases[] = {
      {3, {"none"}, "", S::kPending},
      {5, {"job-printing"}, "Printing page 1", S::kPending},
      {3, {"printer-stopped"}, "", S::kUnknown},
      {4, {"job-hold-until-specified"}, "", S::kUnknown},
      {6, {"none"}, "", S::kUnknown},
      {7, {"job-canceled-by-user"}, "", S::kFailed},
      {8, {"aborted-by-system"}, "", S::kFailed},
      {9, {"job-completed-successfully"}, "", S::kDone},
      {9, {"processing-to-stop-point"}, "Ready to print.", S::kDone},
      // What CUPS 2.4 reports for a job its IPP printer refused.
      {9, {"processing-to-stop-point"}, "Unable to add document to print job.", S::kFailed},
      {9, {"none"}, "Print job was not accepted.", S::kFailed},
      {0, {}, "", S::kUnknown},
  };
  for (const Case& c : cases) {
    IppJobStatus status;
    status.state = c.state;
    status.reasons = c.reasons;
    status.printer_message = c.message;
    EXPECT_EQ(JudgeJob(status), c.want) << c.state << " " << c.message;
  }
}

// An IPP attribute as it is written on the wire.
std::string Attr(char tag, const std::string& name, const std::string& value) {
  std::string out(1, tag);
  out += static_cast<char>(name.size() >> 8);
  out += static_cast<char>(name.size() & 0xff);
  out += name;
  out += static_cast<char>(value.size() >> 8);
  out += static_cast<char>(value.size() & 0xff);
  return out + value;
}

TEST(PrintQueue, ReadsTheJobAttributesAnswer) {
  const std::string header("\x02\x00\x00\x00\x00\x00\x00\x01", 8);  // 2.0 successful-ok, id 1
  const std::string operation = std::string(1, '\x01') +
                                Attr('\x47', "attributes-charset", "utf-8") +
                                Attr('\x48', "attributes-natural-language", "en");
  const std::string job = std::string(1, '\x02') +
                          Attr('\x23', "job-state", std::string("\x00\x00\x00\x09", 4)) +
                          Attr('\x44', "job-state-reasons", "processing-to-stop-point") +
                          Attr('\x44', "", "job-completed-with-errors") +
                          Attr('\x41', "job-printer-state-message", "Unable to add document") +
                          std::string(1, '\x03');
  IppJobStatus status;
  ASSERT_TRUE(ParseJobAttributes(header + operation + job, status));
  EXPECT_EQ(status.state, 9);
  EXPECT_EQ(status.reasons, (Lines{"processing-to-stop-point", "job-completed-with-errors"}));
  EXPECT_EQ(status.printer_message, "Unable to add document");

  // An error status, and answers cut short, are no answer.
  std::string refused = header;
  refused[2] = '\x04';  // client-error-not-found
  refused[3] = '\x06';
  EXPECT_FALSE(ParseJobAttributes(refused + operation + job, status));
  const std::string whole = header + operation + job;
  for (size_t cut : {size_t{4}, header.size() + operation.size() + 10})
    EXPECT_FALSE(ParseJobAttributes(whole.substr(0, cut), status)) << cut;

  // The request names the job and asks for what is read back.
  const std::string request = GetJobAttributesRequest(42, "pat");
  EXPECT_EQ(request.substr(0, 4), std::string("\x02\x00\x00\x09", 4));  // Get-Job-Attributes
  EXPECT_NE(request.find(Attr('\x45', "job-uri", "ipp://localhost/jobs/42")), std::string::npos);
  EXPECT_NE(request.find(Attr('\x42', "requesting-user-name", "pat")), std::string::npos);
  EXPECT_NE(request.find(Attr('\x44', "", "job-printer-state-message")), std::string::npos);
  EXPECT_EQ(request.back(), '\x03');
}

TEST(PrintQueue, KindsJobsAndPapersFromTheCommandsOutput) {
  EXPECT_TRUE(IsRawQueue("copies=1 device-uri=capture:/x printer-info=rawq "
                         "printer-make-and-model='Local Raw Printer' printer-state=3"));
  EXPECT_TRUE(IsRawQueue("copies=1 printer-info=old printer-state=3"));  // no driver
  EXPECT_FALSE(IsRawQueue("printer-make-and-model='Generic PDF Printer' printer-state=3"));
  EXPECT_FALSE(IsRawQueue("printer-info=x printer-make-and-model='Printer' printer-state=3"));
  // Another key that ends the same way is not the model.
  EXPECT_TRUE(IsRawQueue("x-printer-make-and-model='Generic PDF Printer'"));

  EXPECT_TRUE(IsStoppedQueue("printer-info=x printer-state=5 printer-state-reasons=paused"));
  EXPECT_FALSE(IsStoppedQueue("printer-info=x printer-state=3 printer-state-reasons=none"));
  EXPECT_FALSE(IsStoppedQueue("printer-state-change-time=5 printer-state=4"));

  EXPECT_EQ(RequestedJob("request id is office-12 (1 file(s))\n"), 12);
  EXPECT_EQ(RequestedJob("request id is my-queue-7 (0 file(s))\n"), 7);
  EXPECT_EQ(RequestedJob(""), 0);
  EXPECT_EQ(RequestedJob("request id is office (1 file(s))\n"), 0);

  struct PaperCase {
    const char* text;
    bool found;
    double width, height;
  };
  const PaperCase options[] = {
      {"PageSize/Media Size: A4 Env10 *Letter Legal\nInputSlot/Source: *Auto\n", true, 612, 792},
      {"PageSize/Page Size: Letter Letter.Fullbleed *A4 A4.Fullbleed\n", true, 595.28, 841.89},
      {"PageSize/Page Size: Letter *A4.Fullbleed\n", true, 595.28, 841.89},
      {"media/Media: *iso_a5_148x210mm na_letter_8.5x11in\n", true, 419.53, 595.28},
      {"PageSize/Media Size: *na_legal_8.5x14in\n", true, 612, 1008},
      {"PageSize/Custom: *w288h432\n", true, 288, 432},
      {"PageSize/Media Size: *Letter\n", true, 612, 792},
      {"PageSize/Media Size: *Mystery\n", false, 0, 0},
      {"InputSlot/Media Source: *Auto Main\n", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const PaperCase& c : options) {
    PaperSize paper{0, 0};
    EXPECT_EQ(PaperFromOptions(c.text, paper), c.found) << c.text;
    if (!c.found) continue;
    EXPECT_NEAR(paper.width, c.width, 0.01) << c.text;
    EXPECT_NEAR(paper.height, c.height, 0.01) << c.text;
  }
}

TEST(StreamPages, PagesAsAPrinterLaysThemOut) {
  using Pages = std::vector<StreamPage>;
  struct Case {
    const char* name;
    std::string stream;
    Pages want;
  };
  const Case cases[] = {
      {"the form feed before the first line makes no page", "\f\r\nA\r\nB\r\n", {{"", "A", "B"}}},
      {"each form feed starts a page", "\f\r\nA\r\n\f\r\nB\r\n", {{"", "A"}, {"", "B"}}},
      {"line ends after the last form feed make no page", "A\r\n\f\r\n\r\n", {{"A"}}},
      {"two form feeds: an empty page between", "A\f\fB", {{"A"}, {}, {"B"}}},
      {"text before the first form feed is a page", "A\r\n\fB", {{"A"}, {"B"}}},
      {"blank rows inside a page are kept, not after", "A\r\n\r\n\r\nB\r\n\r\n", {{"A", "", "", "B"}}},
      {"a return goes back to the first column", "ABC\rx\r\n", {{"xBC"}}},
      {"beyond the last column: the next row", std::string(82, 'a') + "\r\n",
       {{std::string(80, 'a'), "aa"}}},
      {"exactly the last column, then CR LF: one row", std::string(80, 'a') + "\r\nb",
       {{std::string(80, 'a'), "b"}}},
      {"codes below 32 are characters", "\x01\x1b\x7f\r\n", {{"\x01\x1b\x7f"}}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitStreamPages(c.stream, 80), c.want) << c.name;
}

}  // namespace
