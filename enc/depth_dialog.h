// The chart's depth contours (shallow, safety, deep, in metres), edited in a dialog of their
// own and kept in the profile's [Charts] keys.
#pragma once

// Shows the dialog with the profile's values; OK writes them and calls `changed`.
void ShowChartDepthDialog(void (*changed)());
