// rixbuild: builds the show's picture (font, logo and palette) from its text sources, checking
// every rule the screen relies on, and optionally a PNG preview of it.

#include "tools/art/picture_preview.h"
#include "tools/art/rix_picture.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_arguments.h"

#include <cxxopts.hpp>

#include <iostream>

namespace {

struct BuildRequest {
    std::string glyphs, logo, palette;
    std::string output, preview;  // either may be empty, not both
};

// Parses the command line; returns 0 to go on, or the exit code to leave with.
int ParseArguments(int argc, char** argv, BuildRequest& request) {
    cxxopts::Options options("rixbuild",
                             "Builds the 376x32 RIX3 picture (glyph cells, logo frames, palette) from "
                             "its text sources, and a PNG preview of it.");
    options.custom_help("--glyphs FONT.txt --logo LOGO.txt --palette PALETTE.txt [-o OUT.rix] [--preview OUT.png]");
    // clang-format off
    options.add_options()
        ("glyphs", "the font's text art", cxxopts::value<std::string>(), "FILE")
        ("logo", "the logo frames' text art", cxxopts::value<std::string>(), "FILE")
        ("palette", "the palette table", cxxopts::value<std::string>(), "FILE")
        ("o,output", "the picture to write", cxxopts::value<std::string>(), "OUT")
        ("preview", "a PNG rendering of the glyphs and logo frames to write", cxxopts::value<std::string>(), "PNG");
    // clang-format on
    AddStandardOptions(options);
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args,
                                "\nOne source may be - for standard input. A source that breaks a rule of the "
                                "picture is refused with FILE:LINE: message and exit code 1; no output file is "
                                "left behind.\n"))
            return -1;
        RefuseExtraArguments(args, "rixbuild reads its sources from --glyphs, --logo and --palette");
        for (const char* name : {"glyphs", "logo", "palette"})
            if (!args.count(name)) throw cxxopts::exceptions::exception(std::string("no --") + name + " given");
        if (!args.count("output") && !args.count("preview"))
            throw cxxopts::exceptions::exception("nothing to write: give -o OUT.rix, --preview OUT.png or both");
        request.glyphs = args["glyphs"].as<std::string>();
        request.logo = args["logo"].as<std::string>();
        request.palette = args["palette"].as<std::string>();
        if (args.count("output")) request.output = args["output"].as<std::string>();
        if (args.count("preview")) request.preview = args["preview"].as<std::string>();
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("rixbuild", e.what());
    }
    return 0;
}

bool ReadSources(const BuildRequest& request, PictureSources& sources, std::string& error) {
    SourceText glyphs, logo, palette;
    return ReadSource(request.glyphs, glyphs, error) && ParseGlyphs(glyphs, sources.glyphs, error) &&
           ReadSource(request.logo, logo, error) && ParseLogo(logo, sources.logo, error) &&
           ReadSource(request.palette, palette, error) && ParsePalette(palette, sources.palette, error);
}

// Writes every requested file, or none of them.
bool WriteOutputs(const std::vector<std::pair<std::string, const std::vector<uint8_t>*>>& outputs, std::string& error) {
    std::vector<OutputFile> files(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto& [path, bytes] = outputs[i];
        if (!OutputOpen(files[i], path, error) || !OutputWrite(files[i], bytes->data(), bytes->size())) {
            if (error.empty()) error = OutputWriteError(files[i]);
            for (size_t j = 0; j <= i; ++j) OutputDiscard(files[j]);
            return false;
        }
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (!OutputCommit(files[i], error)) {
            for (size_t j = i + 1; j < files.size(); ++j) OutputDiscard(files[j]);
            return false;
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    BuildRequest request;
    if (const int code = ParseArguments(argc, argv, request); code != 0) return code < 0 ? 0 : code;

    PictureSources sources;
    std::string error;
    if (!ReadSources(request, sources, error)) {
        std::cerr << "rixbuild: " << error << '\n';
        return 1;
    }
    PictureImage image;
    AssemblePicture(sources, image);
    const std::vector<uint8_t> picture(image.begin(), image.end());
    std::vector<uint8_t> png;
    if (!request.preview.empty() && !RenderPicturePreview(image, png, error)) {
        std::cerr << "rixbuild: " << request.preview << ": " << error << '\n';
        return 1;
    }
    std::vector<std::pair<std::string, const std::vector<uint8_t>*>> outputs;
    if (!request.output.empty()) outputs.emplace_back(request.output, &picture);
    if (!request.preview.empty()) outputs.emplace_back(request.preview, &png);
    if (!WriteOutputs(outputs, error)) {
        std::cerr << "rixbuild: " << error << '\n';
        return 1;
    }
    return 0;
}
