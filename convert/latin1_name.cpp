#include "convert/latin1_name.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// Made once: building a transliterator parses its rules.
icu::Transliterator *make(const char *id)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Transliterator *t =
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status);
    if (U_FAILURE(status)) {
        delete t;
        return nullptr;
    }
    return t;
}

icu::Transliterator *to_latin()
{
    static std::unique_ptr<icu::Transliterator> t(make("Any-Latin"));
    return t.get();
}

icu::Transliterator *to_ascii()
{
    static std::unique_ptr<icu::Transliterator> t(make("Latin-ASCII"));
    return t.get();
}

void append_latin1(const icu::UnicodeString &s, std::string &out)
{
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        i += U16_LENGTH(c);
        if (c < 0x100) {
            out.push_back(char(c));
            continue;
        }
        // Stripped of its marks (Ł, ź, ’ ...), as a run of plain letters where that helps.
        icu::UnicodeString one(c);
        if (icu::Transliterator *a = to_ascii()) a->transliterate(one);
        bool any = false;
        for (int32_t k = 0; k < one.length(); ++k)
            if (one[k] < 0x100 && one[k] != c) {
                out.push_back(char(one[k]));
                any = true;
            }
        if (!any) out.push_back('?');
    }
}

}  // namespace

std::string Latin1Name(const std::string &utf8)
{
    const icu::UnicodeString in = icu::UnicodeString::fromUTF8(utf8);
    std::string out;
    out.reserve(utf8.size());
    // Runs outside Latin-1 are romanised whole (a script's spelling depends on its
    // neighbours); what is Latin-1 already is copied.
    icu::UnicodeString run;
    auto flush = [&] {
        if (run.isEmpty()) return;
        if (icu::Transliterator *t = to_latin()) t->transliterate(run);
        append_latin1(run, out);
        run.remove();
    };
    for (int32_t i = 0; i < in.length();) {
        const UChar32 c = in.char32At(i);
        i += U16_LENGTH(c);
        if (c < 0x100 && c != 0xFFFD) {
            flush();
            out.push_back(char(c));
        } else {
            run.append(c);
        }
    }
    flush();
    return out;
}
