#pragma once
// The runtime's random numbers: one generator per process, seeded by the program. Ours,
// so a seed gives the same numbers on every machine and in every release: the graphs take
// their item colours from seed 2 and a user sees the same colour for an item every time.
// Safe to call from any thread (one generator, drawn under a lock).

// Starts the generator again at seed.
void GuiSeed(unsigned seed);
// The next number, from low to high inclusive (high below low gives low).
int GuiRandom(int low, int high);
