// The help pages' style sheet: the text of the fallback resource "*style", in a small
// cascading form ("H1, H2 { font-weight: bold; }"), read by the help window to set up its
// HTML display as far as the display can follow it.
#pragma once
#include <map>
#include <string>
#include <string_view>

// The sheet the viewer ships as "*style".
const char *HelpStyleSheet();

class HelpStyle {
public:
    // Later rules override earlier ones; malformed rules are skipped up to their "}".
    explicit HelpStyle(std::string_view sheet);
    // The value of `property` for `element` (both case-insensitive), or empty.
    std::string value(std::string_view element, std::string_view property) const;

private:
    std::map<std::string, std::map<std::string, std::string>> rules_;
};

// Page text with the heading rules the display has no style for put into the markup:
// headings whose sheet says "text-align: center" get ALIGN=CENTER, and "border: rule"
// puts a horizontal rule above and below them.
std::string HelpStyledPage(std::string_view page, const HelpStyle &style);
