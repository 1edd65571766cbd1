// The help style sheet: rules read with later ones winning, and the heading rules that are
// put into a page's markup because the display has no style sheet of its own.
#include "help/help_style.h"

#include <gtest/gtest.h>

TEST(HelpStyle, ReadsGroupedRulesCaseInsensitively)
{
    HelpStyle s("BODY { color: black; background-color: white } "
                "h1, H2 { font-weight: bold; } "
                "broken { no colon here; ; } "
                "A { color : blue ; } a { color: navy; } "
                "TT { font-family: courier");   // the last rule is not closed
    EXPECT_EQ(s.value("body", "COLOR"), "black");
    EXPECT_EQ(s.value("BODY", "background-color"), "white");
    EXPECT_EQ(s.value("H2", "font-weight"), "bold");
    EXPECT_EQ(s.value("A", "color"), "navy");    // later rules override earlier ones
    EXPECT_EQ(s.value("TT", "font-family"), "courier");
    EXPECT_EQ(s.value("broken", "no colon here"), "");
    EXPECT_EQ(s.value("P", "color"), "");
}

TEST(HelpStyle, ShippedSheetGivesWhatTheDisplayUses)
{
    HelpStyle s(HelpStyleSheet());
    EXPECT_EQ(s.value("A", "color"), "blue");
    EXPECT_EQ(s.value("A", "text-decoration"), "none");
    EXPECT_EQ(s.value("BODY", "background-color"), "white");
    EXPECT_EQ(s.value("H1", "text-align"), "center");
    EXPECT_EQ(s.value("TT", "font-family"), "courier");
}

TEST(HelpStyle, HeadingRulesGoIntoTheMarkup)
{
    HelpStyle s("H1 { text-align: center; border: rule } H2 { text-align: center }");
    struct Case {
        const char *page, *styled;
    } cases[] = {
        {"<BODY>\n<H1>Sorry!</H1>\n", "<BODY>\n<HR><H1 ALIGN=CENTER>Sorry!</H1><HR>\n"},
        {"<h1 align=left>x</h1>", "<HR><h1 align=left>x</h1><HR>"},   // the page's own choice stays
        {"<H2 CLASS=a>y</H2>", "<H2 ALIGN=CENTER CLASS=a>y</H2>"},
        {"<HR><HTML><H10>z<H3>w</H3>", "<HR><HTML><H10>z<H3>w</H3>"},  // not headings of the sheet
        {"a < b <H1", "a < b <H1"},                                     // cut off: left alone
    };
    for (const Case &c : cases)
        EXPECT_EQ(HelpStyledPage(c.page, s), c.styled) << c.page;
    EXPECT_EQ(HelpStyledPage("<H1>t</H1>", HelpStyle("")), "<H1>t</H1>");
}
