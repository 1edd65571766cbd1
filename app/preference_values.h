// The settings the preferences dialog edits, as one record: read from the profile (and the
// viewer's state) when the dialog is built, written back to the profile by its OK button.
#pragma once
#include <string>

// Choice lists of the Routes page, by the index the profile stores.
extern const char *const kRouteColourNames[6];
extern const char *const kAlarmActionNames[8];
extern const char *const kProximityUnitNames[6];

struct PreferenceValues {
    // Display page.
    int coord_format = 0;    // 0..3
    int units = 1;           // 1 english, 2 metric, 3 nautical
    bool nicecol = true;
    bool useutc = true;
    // Printing page: the two radio choices act on the viewer at once; the texts are fields.
    int print_destination = 1;   // 0 printer, 1 file
    int print_orientation = 0;   // 0 portrait, 1 landscape
    int paper_size = 0;          // 0 Letter, 1 Legal, 2 DIN A4
    bool pdebug = false;
    std::string print_command, file_name;
    // GPS page.
    std::string host, port, timeout;
    // Map Settings page.
    int datum = 100, ellipsoid = 20;
    // Routes page.
    int route_colour = 2, alarm_action = 0, proximity_units = 3;
    std::string proximity;
};

// Host and port of a [Servers] "server1" text split at its first ':'; without one, or with
// nothing after it, the port is "5678".
void SplitServerSetting(const std::string &setting, std::string &host, std::string &port);

// The values as the profile at `path` holds them. The switches and the unit system come
// from the viewer's state (they may have been changed since the profile was read).
PreferenceValues ReadPreferenceValues(const char *path, int coord_format, int units, bool nicecol,
                                      bool useutc, bool pdebug);

// Writes every key the dialog owns, field texts as they stand.
void WritePreferenceValues(const PreferenceValues &v, const char *path);
