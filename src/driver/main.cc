#include "platform/host/host_machine.h"

int main(int argc, char** argv) { return RunOnHost(argc, argv); }
