// The program's entry on Windows, until main.cc picks the backends.
#include "platform/windows/windows_machine.h"

int main() { return RunOnWindows(); }
