// The connection to the GPS server: connect, the one-second request, the reply reader and
// disconnect. The replies land in gps_fix; nothing here draws.
#pragma once
#include <X11/Intrinsic.h>

#include "gps/gps_connect.h"  // kGpsConnectTimeoutMs

// Connects to [Servers] "server1", installs the reply reader and the poll timer. Returns
// the socket, or -2 when no server is set or the attempt failed (the user has been told).
int GpsConnect();
// Removes timer and reader, closes the socket, marks the fix not connected. Returns -1.
int GpsDisconnect();
// A connected stream socket, or -1 after the failure was shown to the user. The connect is
// given at most kGpsConnectTimeoutMs.
int OpenTcpConnection(const char *host, const char *port);

// While a track log plays back it owns the fix: live tracking keeps its connection but sends
// no requests and drops what still arrives, so the played fixes are not overwritten. On
// resuming, the fix is the live connection's again (connected, no reply yet).
void GpsPauseLive(bool paused);
bool GpsLivePaused();

// Whether a reply line arrived since the last call (the heartbeat moves the animation).
bool TakeRepliesSinceBeat();

void GpsPoll(XtPointer client, XtIntervalId *id);
void GpsRead(XtPointer client, int *source, XtInputId *id);
