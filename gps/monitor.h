// The GPS monitor: a small non-modal dialog showing everything the client receives, with a
// button that starts or stops tracking.
#pragma once

void ShowGpsMonitor();
void CloseGpsMonitor();
// The heartbeat's refresh: redraws the fields whose change bits are set.
void UpdateGpsMonitor();
