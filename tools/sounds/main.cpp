// Synthesises the program's sounds into one folder as 16-bit mono WAV files. The build runs it
// and compiles its output in; nothing it writes is committed.
// Usage: vexlo-sounds <output folder>
#include "synth.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    for (const sounds::Sound &sound : sounds::all_sounds()) {
        const std::string path = std::string(argv[1]) + "/" + sound.file_name;
        if (!sounds::write_wav(path, sound.samples())) {
            std::fprintf(stderr, "vexlo-sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
