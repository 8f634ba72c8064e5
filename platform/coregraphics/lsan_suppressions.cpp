// Leak-checker suppressions for sanitizer builds. Fontconfig keeps what it
// allocates while resolving font names (its configuration and the patterns
// Cairo's font-face cache holds) for the life of the process; releasing it
// at exit is only safe once no Cairo object is alive anywhere, which a
// library cannot know. Only allocations made inside fontconfig are excused;
// anything Cairo or our own code leaks is still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
