// dm2decompile: turns a music module into the text source that dm2compile turns back into the
// same file, byte for byte.

#include "tools/common/input_file.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_arguments.h"
#include "tools/compiler/module_compiler.h"
#include "tools/decompile/module_decompiler.h"
#include "tools/render/render_module.h"
#include "tools/render/song_length.h"

#include <cxxopts.hpp>

#include <cstdio>
#include <iostream>

namespace {

// Parses the command line; returns 0 to go on, or the exit code to leave with.
int ParseArguments(int argc, char** argv, std::string& module, std::string& output) {
    cxxopts::Options options(
        "dm2decompile", "Turns a music module into the text source that dm2compile turns back into the same file.");
    options.custom_help("(MODULE | -) [-o SOURCE]");
    options.positional_help("");
    options.add_options()("o,output", "the source file to write (standard output unless given)",
                          cxxopts::value<std::string>(), "SOURCE")("module", "", cxxopts::value<std::string>());
    AddStandardOptions(options);
    options.parse_positional({"module"});
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args,
                                "\nMODULE - reads the module from standard input. A file that is not a module is "
                                "refused with the reason, exit code 1 and no output.\nThe source's statements are "
                                "described in docs/module-language.md.\n"))
            return -1;
        RefuseExtraArguments(args, "dm2decompile decompiles one MODULE");
        if (!args.count("module")) throw cxxopts::exceptions::exception("no MODULE given");
        module = args["module"].as<std::string>();
        output = args.count("output") ? args["output"].as<std::string>() : "-";
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("dm2decompile", e.what());
    }
    return 0;
}

std::string Seconds(uint64_t ticks) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ticks) / TicksPerSecond);
    return text;
}

// The opening comment: the file, and its song as the replayer plays it.
std::vector<std::string> About(const std::string& path, size_t bytes) {
    const SongLength song = SongMeasure();
    return {InputName(path) + ": " + std::to_string(bytes) + " bytes",
            song.loops
                ? "The song runs " + Seconds(song.endTick) + ", then repeats from " + Seconds(song.loopTick) + "."
                : "The song does not come back to a line it has played within " + Seconds(song.endTick) + "."};
}

}  // namespace

int main(int argc, char** argv) {
    std::string module;
    std::string output;
    if (const int code = ParseArguments(argc, argv, module, output); code != 0) return code < 0 ? 0 : code;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!StartModule(false, module, bytes, error)) {
        std::cerr << "dm2decompile: " << error << '\n';
        return 1;
    }
    const auto size = static_cast<uint32_t>(bytes.size() - 1);  // the module, without the byte the mixer reads
    const std::string text = DecompileModule(bytes.data(), size, About(module, size));

    // The promise is the same file: a source that does not keep it is not written.
    std::vector<uint8_t> compiled;
    SourceDiagnostics diagnostics;
    if (!CompileModule("the decompiled source", text, compiled, diagnostics) ||
        !std::equal(compiled.begin(), compiled.end(), bytes.begin(), bytes.begin() + size)) {
        std::cerr << "dm2decompile: " << InputName(module)
                  << ": the source made does not compile back into the same module (a fault of dm2decompile)\n";
        return 1;
    }
    if (!OutputWholeFile(output, text.data(), text.size(), error)) {
        std::cerr << "dm2decompile: " << error << '\n';
        return 1;
    }
    return 0;
}
