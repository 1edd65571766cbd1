#include "help/help_style.h"

#include <cctype>

namespace {

std::string lower_trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    std::string out(s.substr(b, e - b));
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

bool starts_tag(std::string_view s, size_t at, std::string_view tag)
{
    if (s.size() - at < tag.size() + 1)
        return false;
    for (size_t i = 0; i < tag.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[at + i])) != tag[i])
            return false;
    const char next = s[at + tag.size()];
    return next == '>' || std::isspace(static_cast<unsigned char>(next));
}

}  // namespace

// Colours and sizes that the display can take; the rest documents the look we aim for.
const char *HelpStyleSheet()
{
    return "BODY { color: black; background-color: white; "
           "font-family: helvetica; font-size: 12; } "
           "HTML { display: block; } "
           "H1, H2, H3, H4, H5, H6 { font-weight: bold; display: block; } "
           "H1 { font-size: +2; text-align: center; border: rule; } "
           "H2 { font-size: +1; } "
           "P, PRE, DL, OL, UL, HR { display: block; } "
           "U { text-decoration: underline; } S { text-decoration: line-through; } "
           "B, STRONG { font-weight: bold; } I, EM, CITE, VAR { font-style: italic; } "
           "BIG { font-size: +1; } SMALL { font-size: -1; } "
           "TT, CODE, SAMP, KBD, PRE { font-family: courier; } "
           "BR, WBR { display: break; } "
           "A { color: blue; text-decoration: none; anchor: href name; } "
           "IMG { display: inline; source: src; attributes: align ismap width height; } "
           "OL { list-style: decimal upper-alpha upper-roman; } UL { list-style: disc; } "
           "DT { font-weight: bold; } DD { margin-left: 2em; }";
}

HelpStyle::HelpStyle(std::string_view sheet)
{
    size_t pos = 0;
    while (pos < sheet.size()) {
        const size_t open = sheet.find('{', pos);
        if (open == std::string_view::npos)
            break;
        size_t close = sheet.find('}', open);
        if (close == std::string_view::npos)
            close = sheet.size();
        std::string_view selectors = sheet.substr(pos, open - pos);
        std::string_view body = sheet.substr(open + 1, close - open - 1);
        pos = close + 1;
        if (selectors.find('}') != std::string_view::npos)
            selectors = selectors.substr(selectors.rfind('}') + 1);
        std::map<std::string, std::string> props;
        size_t p = 0;
        while (p < body.size()) {
            size_t semi = body.find(';', p);
            if (semi == std::string_view::npos)
                semi = body.size();
            std::string_view decl = body.substr(p, semi - p);
            p = semi + 1;
            const size_t colon = decl.find(':');
            if (colon == std::string_view::npos)
                continue;
            std::string name = lower_trim(decl.substr(0, colon));
            if (!name.empty())
                props[name] = trim(decl.substr(colon + 1));
        }
        size_t s = 0;
        while (s <= selectors.size()) {
            size_t comma = selectors.find(',', s);
            if (comma == std::string_view::npos)
                comma = selectors.size();
            std::string sel = lower_trim(selectors.substr(s, comma - s));
            s = comma + 1;
            if (sel.empty())
                continue;
            for (const auto &[k, v] : props)
                rules_[sel][k] = v;
        }
    }
}

std::string HelpStyle::value(std::string_view element, std::string_view property) const
{
    auto r = rules_.find(lower_trim(element));
    if (r == rules_.end())
        return {};
    auto v = r->second.find(lower_trim(property));
    return v == r->second.end() ? std::string() : v->second;
}

std::string HelpStyledPage(std::string_view page, const HelpStyle &style)
{
    struct Heading {
        bool center, rule;
    } headings[6];
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        const std::string h = "h" + std::to_string(i + 1);
        headings[i] = {lower_trim(style.value(h, "text-align")) == "center",
                       lower_trim(style.value(h, "border")) == "rule"};
        any = any || headings[i].center || headings[i].rule;
    }
    if (!any)
        return std::string(page);
    std::string out;
    out.reserve(page.size() + 64);
    size_t i = 0;
    while (i < page.size()) {
        const size_t lt = page.find('<', i);
        if (lt == std::string_view::npos) {
            out.append(page.substr(i));
            break;
        }
        out.append(page.substr(i, lt - i));
        i = lt;
        const bool closing = lt + 1 < page.size() && page[lt + 1] == '/';
        const size_t name_at = lt + (closing ? 2 : 1);
        int level = 0;
        for (int n = 1; n <= 6 && !level; ++n)
            if (starts_tag(page, name_at, "h" + std::to_string(n)))
                level = n;
        if (!level) {
            out.push_back('<');
            ++i;
            continue;
        }
        const Heading &h = headings[level - 1];
        const size_t gt = page.find('>', lt);
        if (gt == std::string_view::npos) {
            out.append(page.substr(lt));
            break;
        }
        if (closing) {
            out.append(page.substr(lt, gt + 1 - lt));
            if (h.rule)
                out.append("<HR>");
        } else {
            if (h.rule)
                out.append("<HR>");
            out.append(page.substr(lt, name_at + 2 - lt));   // "<Hn"
            if (h.center && page.substr(name_at, gt - name_at).find("ALIGN") == std::string_view::npos &&
                page.substr(name_at, gt - name_at).find("align") == std::string_view::npos)
                out.append(" ALIGN=CENTER");
            out.append(page.substr(name_at + 2, gt + 1 - (name_at + 2)));
        }
        i = gt + 1;
    }
    return out;
}
