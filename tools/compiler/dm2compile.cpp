// dm2compile: compiles the text source of a music module into a module file.

#include "tools/common/input_file.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_arguments.h"
#include "tools/compiler/module_compiler.h"

#include <cxxopts.hpp>

#include <iostream>

namespace {

// Room for the source dm2decompile writes for the largest module the tools read: some 5 characters
// a byte of sample data.
constexpr uint64_t MaxSourceBytes = 128u << 20;

// Parses the command line; returns 0 to go on, or the exit code to leave with.
int ParseArguments(int argc, char** argv, std::string& source, std::string& output) {
    cxxopts::Options options("dm2compile", "Compiles the text source of a music module into a module file.");
    options.custom_help("(SOURCE | -) -o MODULE");
    options.positional_help("");
    options.add_options()("o,output", "the module file to write", cxxopts::value<std::string>(), "MODULE")(
        "source", "", cxxopts::value<std::string>());
    AddStandardOptions(options);
    options.parse_positional({"source"});
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(
                options, args,
                "\nSOURCE - reads the source from standard input. Errors and warnings are written as FILE:LINE: "
                "message. On an error nothing is written and the exit code is 1.\nThe source's statements are "
                "described, with a complete example song, in docs/module-language.md.\n"))
            return -1;
        RefuseExtraArguments(args, "dm2compile compiles one SOURCE");
        if (!args.count("source")) throw cxxopts::exceptions::exception("no SOURCE given");
        if (!args.count("output")) throw cxxopts::exceptions::exception("no output given (-o MODULE)");
        source = args["source"].as<std::string>();
        output = args["output"].as<std::string>();
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("dm2compile", e.what());
    }
    return 0;
}

bool ReadSource(const std::string& path, std::string& text) {
    std::string error;
    if (ReadInputFile(path, MaxSourceBytes, text, error)) return true;
    std::cerr << "dm2compile: " << error << '\n';
    return false;
}

bool WriteOutput(const std::string& path, const std::vector<uint8_t>& module) {
    std::string error;
    if (!OutputWholeFile(path, module.data(), module.size(), error)) {
        std::cerr << "dm2compile: " << error << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source;
    std::string output;
    if (const int code = ParseArguments(argc, argv, source, output); code != 0) return code < 0 ? 0 : code;
    std::string text;
    if (!ReadSource(source, text)) return 1;

    std::vector<uint8_t> module;
    SourceDiagnostics diagnostics;
    const bool compiled = CompileModule(InputName(source), text, module, diagnostics);
    for (const std::string& warning : diagnostics.warnings) std::cerr << warning << '\n';
    for (const std::string& error : diagnostics.errors) std::cerr << error << '\n';
    if (!compiled) return 1;
    return WriteOutput(output, module) ? 0 : 1;
}
