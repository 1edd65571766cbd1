// The viewer's autopilot output (X half): see autopilot_output.cpp.
#pragma once

void AutopilotOpen();    // as the profile's [Autopilot] keys say; a failure is shown
void AutopilotClose();
void AutopilotHeartbeat();
