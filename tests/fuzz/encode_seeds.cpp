// Writes the seeds of the stream fuzz targets: each form description named
// on the command line as a stream of fuzz_stream.h, into a folder.
//
//   encode_seeds OUT_DIR FORM.json...

#include "fuzz_stream.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: encode_seeds OUT_DIR FORM.json...\n";
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out);
    for (int i = 2; i < argc; ++i) {
        const paperlet::host::LoadedForm form = paperlet::host::readForm(argv[i]);
        if (!form.ok) {
            std::cerr << argv[i] << ": " << form.error << "\n";
            return 2;
        }
        std::ofstream(out / (std::filesystem::path(argv[i]).stem().string() + ".stream"), std::ios::binary)
            << paperlet::fuzz::encodeForm(form.calls);
    }
    return 0;
}
