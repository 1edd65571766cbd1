#include "base/text_scanner.h"

bool ParseWholeDouble(const char *text, double *value)
{
    if (!text)
        return false;
    TextScanner s(text);
    double v = 0;
    if (!s.real(v))
        return false;
    s.skip_space();
    if (!s.at_end())
        return false;
    *value = v;
    return true;
}

bool ParseWholeInt(const char *text, int *value)
{
    if (!text)
        return false;
    TextScanner s(text);
    int v = 0;
    if (!s.integer(v))
        return false;
    s.skip_space();
    if (!s.at_end())
        return false;
    *value = v;
    return true;
}
