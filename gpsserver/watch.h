// The server's half of the watch request (gps/gps_watch.h): answering a client's requests,
// and sending each watching client the fix as it changes.
#pragma once
#include "gps/gps_watch.h"
#include "gpsserver/client_set.h"

// The answer to one request: the watch acknowledgement, or the reply to the letters (which a
// watching client then watches).
std::string AnswerGpsClientRequest(ClientWatch &w, const GpsServedFix &fix, const GpsClientRequest &r,
                                   double now);

// Sends each watching client the reply to its letters when it differs from the last line it
// was sent, or when a second has passed without a line. A client whose unread lines overflow
// its buffer is dropped, as one that does not read its replies.
void WatchSend(ClientSet &set, const GpsServedFix &fix, double now);

// Seconds from `now` until a watching client is due its repeated line; -1 with none watching.
double WatchWait(const ClientSet &set, double now);
