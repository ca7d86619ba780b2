#ifndef ZUNDREL_SCREEN_FIXED_SCREENS_H_
#define ZUNDREL_SCREEN_FIXED_SCREENS_H_

class Console;

// Shown for an empty command tail; waits for the space bar. The screen
// stays as drawn.
void ShowUsageScreen(Console& console);
// Two pages, each waiting for the space bar; the caller clears the screen.
void ShowHelpScreen(Console& console);
// The box that reports a missing printer after a formatting run.
void ShowNoPrinterMessage(Console& console);
// Takes keys until the space bar comes; every other key is ignored.
void WaitForSpaceBar(Console& console);

#endif  // ZUNDREL_SCREEN_FIXED_SCREENS_H_
