#include "base/result.h"

#include <cstring>

std::string Failure::Text() const
{
    if (system_error == 0)
        return message;
    return message + "\n" + std::strerror(system_error);
}
