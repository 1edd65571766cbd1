// The packed help file as a reader meets it: every link and picture found, every page
// reachable from the index, every page the program opens present, this version's notes.
#include "base/build_config.h"
#include "help/help_file.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

const std::string kHelpFile = std::string(ZARN_BINARY_DIR) + "/help/zarn.hlp";

// The values of one attribute in a page, e.g. every HREF="...".
std::vector<std::string> attributes(std::string_view page, const char *name)
{
    const std::regex re(std::string(name) + "=\"([^\"]*)\"", std::regex::icase);
    std::vector<std::string> out;
    const std::string text(page);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

class HelpPages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(file.open(kHelpFile), HelpFileStatus::ok) << kHelpFile; }
    HelpFile file;
};

TEST_F(HelpPages, EveryLinkAndPictureIsInTheFileAndEveryPageIsReachedFromTheIndex)
{
    std::set<int> reached;
    std::deque<int> todo{file.find_page("index.html")};
    ASSERT_GE(todo.front(), 0);
    while (!todo.empty()) {
        const int p = todo.front();
        todo.pop_front();
        if (!reached.insert(p).second) continue;
        const std::string name(file.name(p));
        for (const std::string &href : attributes(file.data(p), "HREF")) {
            if (href.find("://") != std::string::npos) continue;   // the web, not the file
            const int to = file.find_page(href);
            EXPECT_GE(to, 0) << name << " links to " << href << ", which the file lacks";
            if (to >= 0) todo.push_back(to);
        }
        for (const std::string &src : attributes(file.data(p), "SRC"))
            EXPECT_GE(file.find_image(src), 0) << name << " shows " << src << ", which the file lacks";
    }
    for (int p = 0; p < file.pages(); ++p)
        EXPECT_TRUE(reached.count(p)) << file.name(p) << " is linked from no page the index leads to";
}

TEST_F(HelpPages, EveryPageTheProgramOpensIsThere)
{
    // The dialogs' Help buttons and the Help menu name their pages in the sources.
    const std::regex call(R"re((show_help|help_show_page)\("([^"]+)"\))re");
    int calls = 0;
    for (const auto &e : std::filesystem::recursive_directory_iterator(ZARN_SOURCE_DIR)) {
        const std::string path = e.path().string();
        if (e.path().extension() != ".cpp" || path.find("/tests/") != std::string::npos ||
            path.find("/build") != std::string::npos)
            continue;
        const std::string text = zarn::test::read_file(path);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            ++calls;
            EXPECT_GE(file.find_page((*it)[2].str()), 0)
                << path << " opens " << (*it)[2].str() << ", which the help file lacks";
        }
    }
    EXPECT_GT(calls, 5) << "the pattern no longer finds the program's help requests";
}

TEST_F(HelpPages, TheReleaseNotesBeginWithThisVersion)
{
    const int p = file.find_page("RelNotes.html");
    ASSERT_GE(p, 0);
    const std::string text(file.data(p));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"re(<H2>Version ([^<]+)</H2>)re")));
    EXPECT_EQ(m[1].str(), ZARN_VERSION) << "the project's version has no release notes";
}

}  // namespace
