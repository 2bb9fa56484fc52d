// iconbuild: the program's icon from the logo's first frame and the palette, as a Windows icon
// file, a PNG of one size, or a scalable SVG picture.

#include "tools/art/ico_file.h"
#include "tools/art/logo_icon.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_arguments.h"

#include <cxxopts.hpp>

#include <iostream>

namespace {

struct IconRequest {
    std::string logo, palette, output, format;
    uint32_t size = 0;  // of a PNG
};

int ParseArguments(int argc, char** argv, IconRequest& request) {
    cxxopts::Options options("iconbuild",
                             "Makes the program's icon from the logo's first frame, its background transparent, each "
                             "pixel a sharp block.");
    options.custom_help(
        "--logo LOGO.txt --palette PALETTE.txt (--format ico | --format png --size N | --format svg) -o OUT");
    // clang-format off
    options.add_options()
        ("logo", "the logo frames' text art", cxxopts::value<std::string>(), "FILE")
        ("palette", "the palette table", cxxopts::value<std::string>(), "FILE")
        ("format", "ico (16, 32, 48 and 256 pixels), png or svg", cxxopts::value<std::string>(), "FORMAT")
        ("size", "a PNG's width and height: a multiple of 16 up to 256", cxxopts::value<std::string>(), "N")
        ("o,output", "the icon to write", cxxopts::value<std::string>(), "OUT");
    // clang-format on
    AddStandardOptions(options);
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args, "\nA source may be - for standard input.\n")) return -1;
        RefuseExtraArguments(args, "iconbuild reads its sources from --logo and --palette");
        for (const char* name : {"logo", "palette", "format", "output"})
            if (!args.count(name)) throw cxxopts::exceptions::exception(std::string("no --") + name + " given");
        request.logo = args["logo"].as<std::string>();
        request.palette = args["palette"].as<std::string>();
        request.output = args["output"].as<std::string>();
        request.format = args["format"].as<std::string>();
        if (request.format != "ico" && request.format != "png" && request.format != "svg")
            throw cxxopts::exceptions::exception("--format must be ico, png or svg");
        if ((request.format == "png") != (args.count("size") != 0))
            throw cxxopts::exceptions::exception("--size is given with --format png, and only then");
        if (request.format == "png") {
            request.size = static_cast<uint32_t>(CountArgument("--size", args["size"].as<std::string>(), 1, 256));
            if (!IconSizeAllowed(request.size))
                throw cxxopts::exceptions::exception("--size must be a multiple of 16 up to 256");
        }
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("iconbuild", e.what());
    }
    return 0;
}

bool MakeIcon(const IconRequest& request, std::vector<uint8_t>& bytes, std::string& error) {
    SourceText logoSource, paletteSource;
    LogoFrames frames;
    PaletteTable palette;
    if (!ReadSource(request.logo, logoSource, error) || !ParseLogo(logoSource, frames, error) ||
        !ReadSource(request.palette, paletteSource, error) || !ParsePalette(paletteSource, palette, error))
        return false;
    const IconImage image = MakeIconImage(frames[0], palette);
    if (request.format == "ico") return IconIco(image, bytes, error);
    if (request.format == "png") return IconPng(image, request.size, bytes, error);
    const std::string svg = IconSvg(image);
    bytes.assign(svg.begin(), svg.end());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    IconRequest request;
    if (const int code = ParseArguments(argc, argv, request); code != 0) return code < 0 ? 0 : code;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!MakeIcon(request, bytes, error) || !OutputWholeFile(request.output, bytes.data(), bytes.size(), error)) {
        std::cerr << "iconbuild: " << error << '\n';
        return 1;
    }
    return 0;
}
