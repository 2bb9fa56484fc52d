// pagebuild: turns the credit pages' text source into a C++ source of constant byte strings,
// refusing text the pager cannot show or whose length breaks its timing.

#include "tools/art/page_text.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_arguments.h"

#include <cxxopts.hpp>

#include <iostream>

int main(int argc, char** argv) {
    cxxopts::Options options("pagebuild",
                             "Writes a C++ source defining the seven credit pages of PAGES.txt as "
                             "`PageTable`, declared in HEADER.");
    options.custom_help("(PAGES.txt | -) --header HEADER -o OUT.cpp");
    options.positional_help("");
    // clang-format off
    options.add_options()
        ("header", "header that declares PageTable, included by the source", cxxopts::value<std::string>(), "HEADER")
        ("o,output", "the C++ source to write", cxxopts::value<std::string>(), "OUT")
        ("input", "", cxxopts::value<std::string>());
    // clang-format on
    AddStandardOptions(options);
    options.parse_positional({"input"});
    std::string input, header, output;
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args,
                                "\nPAGES.txt - reads the source from standard input. A source that breaks a rule "
                                "of the pages is refused with FILE:LINE: message and exit code 1; no output file "
                                "is left behind.\n"))
            return 0;
        RefuseExtraArguments(args, "pagebuild reads one PAGES.txt");
        if (!args.count("input")) throw cxxopts::exceptions::exception("no PAGES.txt given");
        for (const char* name : {"header", "output"})
            if (!args.count(name)) throw cxxopts::exceptions::exception(std::string("no --") + name + " given");
        input = args["input"].as<std::string>();
        header = args["header"].as<std::string>();
        output = args["output"].as<std::string>();
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("pagebuild", e.what());
    }

    SourceText source;
    std::vector<PageText> pages;
    std::string error;
    if (!ReadSource(input, source, error) || !ParsePages(source, pages, error)) {
        std::cerr << "pagebuild: " << error << '\n';
        return 1;
    }
    const std::string text = PagesSource(pages, input, header);
    if (!OutputWholeFile(output, text.data(), text.size(), error)) {
        std::cerr << "pagebuild: " << error << '\n';
        return 1;
    }
    return 0;
}
