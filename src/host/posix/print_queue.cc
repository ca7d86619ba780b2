#include "host/posix/print_queue.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

#include "host/posix/child_process.h"
#include "host/posix/paper_setting.h"

namespace {

// The value of `key=` in lpoptions' list, unquoted; `found` tells whether
// the key is there.
std::string OptionValue(const std::string& options, const std::string& key, bool& found) {
  found = false;
  size_t at = 0;
  while ((at = options.find(key + "=", at)) != std::string::npos) {
    if (at == 0 || options[at - 1] == ' ') break;
    at += key.size();
  }
  if (at == std::string::npos) return "";
  found = true;
  std::string value;
  char quote = 0;
  for (size_t i = at + key.size() + 1; i < options.size(); ++i) {
    char c = options[i];
    if (quote) {
      if (c == quote) quote = 0; else value += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\' && i + 1 < options.size()) {
      value += options[++i];
    } else if (c == ' ' || c == '\n') {
      break;
    } else {
      value += c;
    }
  }
  return value;
}

std::string UserName() {
  if (const passwd* entry = getpwuid(getuid())) return entry->pw_name;
  return "zundrel";
}

}  // namespace

bool IsRawQueue(const std::string& printer_options) {
  bool found = false;
  std::string model = OptionValue(printer_options, "printer-make-and-model", found);
  return !found || model.empty() || model == "Local Raw Printer";
}

bool FindDefaultQueue(PrintQueue& queue) {
  if (!OnPath("lp") || !OnPath("lpstat") || !OnPath("lpoptions")) return false;
  std::string output;
  if (!CaptureCommand({"lpstat", "-d"}, output)) return false;
  const std::string marker = "destination: ";
  size_t at = output.find(marker);
  if (at == std::string::npos) return false;
  std::string name = output.substr(at + marker.size());
  name.erase(std::find_if(name.begin(), name.end(),
                          [](char c) { return c == '\n' || c == '\r' || c == ' '; }),
             name.end());
  if (name.empty()) return false;
  queue.name = name;
  std::string options;
  // A queue that cannot be described is sent what it was always sent.
  queue.raw = !CaptureCommand({"lpoptions", "-p", name}, options) || IsRawQueue(options);
  return true;
}

PaperSize QueuePaper(const std::string& name) {
  std::string options;
  PaperSize paper;
  if (CaptureCommand({"lpoptions", "-p", name, "-l"}, options) &&
      PaperFromOptions(options, paper))
    return paper;
  return SystemPaper();
}

std::vector<std::string> SubmitCommand(const PrintQueue& queue) {
  return {"env", "LC_ALL=C", "lp", "-d", queue.name, "-o",
          queue.raw ? "raw" : "document-format=application/pdf"};
}

int RequestedJob(const std::string& lp_output) {
  const std::string marker = "request id is ";
  size_t at = lp_output.find(marker);
  if (at == std::string::npos) return 0;
  size_t end = lp_output.find(' ', at + marker.size());
  std::string id = lp_output.substr(at + marker.size(), end - at - marker.size());
  size_t dash = id.rfind('-');
  if (dash == std::string::npos) return 0;
  int number = 0;
  for (size_t i = dash + 1; i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9' || number > 100000000) return 0;
    number = number * 10 + (id[i] - '0');
  }
  return number;
}

PrintJobState JudgeJob(const IppJobStatus& status) {
  // The IPP backend's messages for a document the printer did not take.
  static const char* const kRefusals[] = {
      "Unable to add document to print job.",
      "Print job was not accepted.",
      "Unable to print file",
      "Unsupported document-format",
  };
  switch (status.state) {
    case 3:  // pending
    case 5:  // processing
      break;
    case 4:  // held: waits for someone, or for a retry long after this run
    case 6:  // stopped while processing
      return PrintJobState::kUnknown;
    case 7:  // canceled
    case 8:  // aborted
      return PrintJobState::kFailed;
    case 9:
      for (const char* refusal : kRefusals)
        if (status.printer_message.find(refusal) != std::string::npos)
          return PrintJobState::kFailed;
      return PrintJobState::kDone;
    default:
      return PrintJobState::kUnknown;
  }
  for (const std::string& reason : status.reasons)
    if (reason == "printer-stopped") return PrintJobState::kUnknown;
  return PrintJobState::kPending;
}

bool IsStoppedQueue(const std::string& printer_options) {
  bool found = false;
  return OptionValue(printer_options, "printer-state", found) == "5";
}

PrintJobState CurrentJobState(int job_id, const std::string& queue) {
  std::string server;
  if (!CaptureCommand({"lpstat", "-H"}, server)) return PrintJobState::kUnknown;
  server.erase(server.find_last_not_of("\r\n ") + 1);
  IppJobStatus status;
  if (!QueryIppJob(server, job_id, UserName(), status)) return PrintJobState::kUnknown;
  PrintJobState state = JudgeJob(status);
  std::string options;
  if (state == PrintJobState::kPending && CaptureCommand({"lpoptions", "-p", queue}, options) &&
      IsStoppedQueue(options))
    return PrintJobState::kUnknown;
  return state;
}
