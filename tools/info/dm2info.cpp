// dm2info: lists what a module file holds: its format, song length and loop, tracks, blocks,
// instruments, waveforms and samples; --json gives the same data for scripts.

#include "tools/common/output_file.h"
#include "tools/common/tool_arguments.h"
#include "tools/info/module_info.h"
#include "tools/render/module_file.h"

#include <cxxopts.hpp>

#include <iostream>

namespace {

struct InfoRequest {
    std::vector<std::string> files;
    bool json = false;
};

int ParseArguments(int argc, char** argv, InfoRequest& request) {
    cxxopts::Options options("dm2info", "Lists what music module files hold.");
    options.custom_help("[--json]");
    options.positional_help("FILE...");
    options.add_options()("json", "one JSON object a line per file, with the same data")(
        "files", "", cxxopts::value<std::vector<std::string>>());
    AddStandardOptions(options);
    options.parse_positional({"files"});
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args,
                                "\nFILE - reads a module from standard input. A song's length is where it comes back "
                                "to a line it has played; one that does not within " +
                                    std::to_string(SongCapTicks / TicksPerSecond / 60) +
                                    " minutes is listed as that long, without a loop.\n"))
            return -1;
        if (!args.count("files")) throw cxxopts::exceptions::exception("no FILE given");
        request.files = args["files"].as<std::vector<std::string>>();
        request.json = args.count("json") != 0;
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("dm2info", e.what());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    InfoRequest request;
    if (const int code = ParseArguments(argc, argv, request); code != 0) return code < 0 ? 0 : code;
    int result = 0;
    for (size_t k = 0; k < request.files.size(); ++k) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadModuleFile(request.files[k], bytes, error)) {
            std::cerr << "dm2info: " << error << '\n';
            result = 1;
            continue;
        }
        ModuleInfo info;
        ModuleInfoOf(request.files[k], bytes, info);
        if (!request.json && k > 0) std::cout << '\n';
        std::cout << (request.json ? ModuleInfoJson(info) : ModuleInfoText(info));
    }
    std::cout.flush();
    std::string error;
    if (!StandardOutputFlushed(error)) {
        std::cerr << "dm2info: " << error << '\n';
        return 1;
    }
    return result;
}
