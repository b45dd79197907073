#include <cstdio>

// The `morvek` command line. Its verbs arrive with the headless host.
int main() {
    std::puts("morvek: nothing to run yet");
    return 0;
}
