// Linked into the program in sanitizer builds only: no library is ever unloaded. Mesa unloads
// its GL driver when the display closes, and what the driver had allocated then shows as a leak
// from an unknown module, which no suppression can name; with the driver still mapped, its own
// data points at those blocks and nothing is reported.
extern "C" int dlclose(void* /*handle*/)
{
    return 0;
}
