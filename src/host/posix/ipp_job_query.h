#ifndef ZUNDREL_HOST_POSIX_IPP_JOB_QUERY_H_
#define ZUNDREL_HOST_POSIX_IPP_JOB_QUERY_H_

#include <string>
#include <vector>

// What the print server says of a job: its IPP state (3 pending, 4 held,
// 5 processing, 6 stopped, 7 canceled, 8 aborted, 9 completed), the
// reasons, and the last message of its filters and backend (CUPS's
// job-printer-state-message).
struct IppJobStatus {
  int state = 0;
  std::vector<std::string> reasons;
  std::string printer_message;
};

// Asks the server (as `lpstat -H` names it: a socket path, or host[:port])
// for a job's attributes with one Get-Job-Attributes request. False when
// the server cannot be reached or does not answer with the state.
bool QueryIppJob(const std::string& server, int job_id, const std::string& user,
                 IppJobStatus& status);

// The IPP request and the reading of its answer, apart for testing.
std::string GetJobAttributesRequest(int job_id, const std::string& user);
bool ParseJobAttributes(const std::string& body, IppJobStatus& status);

#endif  // ZUNDREL_HOST_POSIX_IPP_JOB_QUERY_H_
