// The pages' builder: the rules of its source, and the program.

#include "tests/fixtures/run_tool.h"
#include "tests/text_lines.h"
#include "tools/art/page_text.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Seven pages of full lines and empty lines that come to exactly the byte counts the pager needs.
// Page 1 takes lines 1-10, page 2 lines 11-16, page 3 lines 17-23.
std::string ValidPages() {
    const std::pair<int, int> shapes[] = {{7, 2}, {1, 4}, {3, 3}, {3, 4}, {3, 3}, {7, 0}, {3, 3}};
    std::string text;
    for (size_t page = 0; page < 7; ++page) {
        text += "page " + std::to_string(page + 1) + "\n";
        for (int i = 0; i < shapes[page].second; ++i) text += "\"\"\n";
        for (int i = 0; i < shapes[page].first; ++i) text += "\"ABCDEFGHIJ 0123#*-._\"\n";
    }
    return text;
}

TEST(PageSource, ValidPagesAreRead) {
    std::vector<PageText> pages;
    std::string error;
    ASSERT_TRUE(ParsePages(SplitSource("pages.txt", ValidPages()), pages, error)) << error;
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_EQ(pages[1], (PageText{"", "", "", "", "ABCDEFGHIJ 0123#*-._"}));
}

TEST(PageSource, BrokenRulesAreRefusedWithTheirLine) {
    struct BadSource {
        const char* what;
        std::string text;
        std::string error;
    };
    const std::string good = ValidPages();
    const std::vector<BadSource> cases = {
        {"line of 21 characters", WithLine(good, 16, "\"ABCDEFGHIJ 0123#*-._!\""),
         "pages.txt:16: the line has 21 characters; at most 20 fit"},
        {"lower case", WithLine(good, 16, "\"ABCDEFGHIj 0123#*-._\""),
         "pages.txt:16: column 9: 'j' is not in the font"},
        {"character outside the font", WithLine(good, 16, "\"ABCDEFGHIJ,0123#*-._\""),
         "pages.txt:16: column 10: ',' is not in the font"},
        {"a tenth line", WithLine(good, 11, "\"\""), "pages.txt:11: a page has at most 9 lines"},
        {"a page one byte short", WithLine(good, 16, "\"ABCDEFGHIJ 0123#*-.\""),
         "pages.txt:11: page 2 comes to 24 bytes; it must be 25"},
        {"a page one line short", WithLine(good, 12, "; dropped"),
         "pages.txt:11: page 2 comes to 24 bytes; it must be 25"},
        {"unquoted line", WithLine(good, 16, "ABCDEFGHIJ 0123#*-._"),
         "pages.txt:16: expected a quoted line of text (\"\" for an empty line)"},
        {"unclosed quote", WithLine(good, 16, "\"ABCDEFGHIJ 0123#*-._"),
         "pages.txt:16: expected a quoted line of text (\"\" for an empty line)"},
        {"pages out of order", WithLine(good, 17, "page 4"), "pages.txt:17: expected \"page 3\""},
        {"text before the first page", "\"\"\n" + good, "pages.txt:1: expected \"page 1\""},
        {"last page missing", FirstLines(good, Lines(good).size() - 7), "pages.txt:46: page 7 missing"},
        {"an eighth page", good + "page 8\n", "pages.txt:54: text after the last page"},
    };
    for (const BadSource& bad : cases) {
        SCOPED_TRACE(bad.what);
        std::vector<PageText> pages;
        std::string error;
        EXPECT_FALSE(ParsePages(SplitSource("pages.txt", bad.text), pages, error));
        EXPECT_EQ(error, bad.error);
    }
}

TEST(PageSource, LeadingAndTrailingSpacesInsideQuotesCount) {
    const std::string text = WithLine(ValidPages(), 16, "\"   PRESENTS         \"  \r");
    std::vector<PageText> pages;
    std::string error;
    ASSERT_TRUE(ParsePages(SplitSource("pages.txt", text), pages, error)) << error;
    EXPECT_EQ(pages[1][4], "   PRESENTS         ");
}

TEST(PagebuildProgram, WritesTheSourceOrNothing) {
    const std::filesystem::path folder = ScratchDirectory("pagebuild");
    const std::string tool = std::string(MORVEX_TOOLS_DIR) + "/pagebuild ";
    const std::string out = (folder / "pages.cpp").string();
    std::ofstream(folder / "good.txt") << ValidPages();
    std::ofstream(folder / "bad.txt") << WithLine(ValidPages(), 16, "\"ABCDEFGHIJ 0123#*-.\"");

    const ToolRun good = RunTool(tool + (folder / "good.txt").string() + " --header assets/embedded.h -o " + out);
    EXPECT_EQ(good.exitCode, 0) << good.err;
    const std::string text = ReadWholeFile(out);
    EXPECT_NE(text.find("#include \"assets/embedded.h\""), std::string::npos);
    EXPECT_NE(text.find("0x0D,  // \"ABCDEFGHIJ 0123#*-._\""), std::string::npos);
    std::filesystem::remove(out);

    const ToolRun bad = RunTool(tool + (folder / "bad.txt").string() + " --header assets/embedded.h -o " + out);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err,
              "pagebuild: " + (folder / "bad.txt").string() + ":11: page 2 comes to 24 bytes; it must be 25\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    std::filesystem::remove_all(folder);
}

}  // namespace
