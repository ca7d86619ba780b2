#ifndef ZUNDREL_DRIVER_PRINT_JOB_FOLLOW_H_
#define ZUNDREL_DRIVER_PRINT_JOB_FOLLOW_H_

class Console;
class DosPrinter;

// A print queue takes a job before it prints it: the job just ended is
// followed for up to a minute, the seconds left counting down on the
// printing screen, and one that does not print is a device fault
// (RunError). One still pending at the end has been sent, no more.
void FollowPrintJob(Console& console, DosPrinter& printer);

#endif  // ZUNDREL_DRIVER_PRINT_JOB_FOLLOW_H_
