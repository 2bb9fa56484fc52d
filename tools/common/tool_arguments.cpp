#include "tools/common/tool_arguments.h"

#include "tools/common/output_file.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

namespace {

// The parser quotes names with typographic quotes; our messages use plain ones.
std::string PlainQuotes(std::string text) {
    for (const char* curly : {"\u2018", "\u2019"})
        for (size_t at; (at = text.find(curly)) != std::string::npos;) text.replace(at, std::string(curly).size(), "'");
    return text;
}

[[noreturn]] void Refuse(const std::string& message) { throw cxxopts::exceptions::exception(message); }

std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Digits with at most one decimal point: no sign, exponent or words.
bool IsDecimal(const std::string& text) {
    size_t digits = 0, points = 0;
    for (const char c : text) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

double Decimal(const std::string& option, const std::string& text) {
    if (!IsDecimal(text)) Refuse(option + ": give a number of seconds such as 90 or 1.5, not '" + text + "'");
    return std::stod(text);
}

}  // namespace

int ArgumentError(const std::string& tool, const std::string& message) {
    std::cerr << tool << ": " << PlainQuotes(message) << "\nTry '" << tool << " --help'.\n";
    return 1;
}

void AddStandardOptions(cxxopts::Options& options) {
    options.add_options()("h,help", "show this help")("version", "show the version");
}

bool AnswerHelpOrVersion(const cxxopts::Options& options, const cxxopts::ParseResult& args, const std::string& notes) {
    if (args.count("help")) {
        std::cout << options.help() << notes;
    } else if (args.count("version")) {
        std::cout << ToolVersion(options.program()) << '\n';
    } else {
        return false;
    }
    std::string error;
    if (std::cout.flush() && StandardOutputFlushed(error)) return true;
    if (error.empty()) error = "standard output: cannot write: " + std::string(std::strerror(errno));
    std::cerr << options.program() << ": " << error << '\n';
    std::exit(1);
}

std::string ToolVersion(const std::string& tool) { return tool + " (Morvex) " MORVEX_VERSION; }

void RefuseExtraArguments(const cxxopts::ParseResult& args, const std::string& expected) {
    if (args.unmatched().empty()) return;
    Refuse("unexpected argument '" + args.unmatched().front() + "' (" + expected + ")");
}

double SecondsArgument(const std::string& option, const std::string& text, double most) {
    const double value = Decimal(option, text);
    if (value <= 0 || value > most)
        Refuse(option + ": give more than 0 and at most " + Number(most) + " seconds, not " + text);
    return value;
}

double MomentArgument(const std::string& option, const std::string& text, double most) {
    const double value = Decimal(option, text);
    if (value > most) Refuse(option + ": give at most " + Number(most) + " seconds, not " + text);
    return value;
}

uint64_t CountArgument(const std::string& option, const std::string& text, uint64_t least, uint64_t most) {
    const std::string rule =
        option + ": give a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        Refuse(rule + ", not '" + text + "'");
    const uint64_t value = std::stoull(text);
    if (value < least || value > most) Refuse(rule + ", not " + text);
    return value;
}
