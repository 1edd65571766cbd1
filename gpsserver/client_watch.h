// What the server keeps of a client's watch request (gps/gps_watch.h).
#pragma once
#include "gps/gps_protocol.h"

#include <string>

struct ClientWatch {
    bool on = false;
    std::string letters{kGpsRequest};   // the letters of the client's latest letter request
    std::string last;                   // the last reply line sent to the client
    double sent = 0;                    // when a line last went to the client
};
