#include "app/fallback_resources.h"

#include "shell/fallback_registry.h"

#include <string>
#include <vector>

namespace {

const char *const fixed_resources[] = {
    "*foreground: black",
    "*highlightColor: black",
    "*showSeparator: On",
    "*draw_w.background: grey",
    "*menuBar*foreground: black",
    "*menuBar*shadowThickness: 1",
    "*menuBar.shadowThickness: 0",
    ".zarn.width:    600",
    ".zarn.height:   400",

    "*menuBar.file.labelString: File",
    "*menuBar.file.mnemonic: F",
    "*menuBar.edit.labelString: Edit",
    "*menuBar.edit.mnemonic: E",
    "*menuBar.search.labelString: Search",
    "*menuBar.search.mnemonic: S",
    "*menuBar.view.labelString: View",
    "*menuBar.view.mnemonic: V",
    "*menuBar.route.labelString: Route",
    "*menuBar.route.mnemonic: R",
    "*menuBar.options.labelString: Options",
    "*menuBar.options.mnemonic: O",
    "*menuBar.gps.labelString: Gps",
    "*menuBar.gps.mnemonic: G",
    "*menuBar.help.labelString: Help",
    "*menuBar.help.mnemonic: H",

    "*statusbar*foreground: black",

    "*mapdialog*foreground: black",
    "*mapdialog*highlightThickness: 0",
    "*mapdialog*XmToggleButton.marginHeight: 6",
    "*mapdialog*XmToggleButton.marginWidth: 4",
    "*mapdialog*XmToggleButton.selectColor: green",
    "*mapdialog*XmToggleButton.shadowThickness: 0",
    "*mapdialog*XmForm.shadowThickness: 0",
    "*mapdialog*XmFrame.shadowType: SHADOW_ETCHED_IN",
    "*mapdialog*XmFrame.shadowThickness: 2",
    "*mapdialog*toggleButton_15.labelString: Major",
    "*mapdialog*toggleButton_16.labelString: Minor",
    "*mapdialog*toggleButton_17.labelString: Names",
    "*mapdialog*toggleButton_18.labelString: Route Symbols",
    "*mapdialog*toggleButton_7.labelString: Major",
    "*mapdialog*toggleButton_8.labelString: Minor",
    "*mapdialog*toggleButton_9.labelString: Names",
    "*mapdialog*toggleButton_1.labelString: Major",
    "*mapdialog*toggleButton_2.labelString: Minor",
    "*mapdialog*toggleButton_3.labelString: Railroads",
    "*mapdialog*toggleButton_4.labelString: Bdys/Urbans",
    "*mapdialog*toggleButton_5.labelString: Map Tints",
    "*mapdialog*toggleButton_6.labelString: ZIP Codes",
    "*mapdialog*XmFrame.XmForm.XmLabel.marginTop: 2",
    "*mapdialog*XmFrame.XmForm.XmLabel.marginRight: 2",

    "*selectdialog*highlightThickness: 0",
    "*indicatorOn: INDICATOR_CHECK_BOX",   // an unticked check toggle shows its empty box
    "*XmToggleButton.selectColor: green",
    "*XmToggleButtonGadget.selectColor: green",

    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long values are split over lines on purpose
    "*mw.columnLabels: Nr., Name, Latitude, Longitude, Dist., Bear., Easting, Northing, Zone, "
    "Alarm Rad, Description, Action",
    "*mw.columnLabelAlignments: ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, "
    "ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, "
    "ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER",
    "*mw.columnAlignments: ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_END, ALIGNMENT_END, "
    "ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_END, ALIGNMENT_END, ALIGNMENT_END, "
    "ALIGNMENT_CENTER, ALIGNMENT_END, ALIGNMENT_END",
    "*mw.columnWidths: 3, 16, 12, 13, 7, 5, 11, 11, 7, 10, 38, 38",
    "*mw.columns: 12",
    "*mw.visibleColumns: 5",
    "*mw.visibleRows: 8",
    "*mw.rows: 8",
    "*mw.fixedColumns: 1",
    "*mw.shadowType: SHADOW_ETCHED_IN",
    "*mw.highlightColor: black",
    "*mw.cellHighlightThickness: 1",
    "*mw.gridType: GRID_SHADOW_IN",
    "*mw.cellMarginWidth: 2",
    "*mw.cellMarginHeight: 2",
    "*mw.verticalScrollBarDisplayPolicy: DISPLAY_STATIC",
};

}  // namespace

String *FallbackResources(bool nice_colours)
{
    // Built once; the toolkit keeps pointing at it for the whole run.
    static std::vector<String> list;
    list.clear();
    list.push_back(const_cast<String>(nice_colours ? "*background: #c3c3c3" : "*background: #bda69c"));
    for (const char *r : fixed_resources)
        list.push_back(const_cast<String>(r));
    for (const char *r : RegisteredFallbackResources())
        list.push_back(const_cast<String>(r));
    list.push_back(nullptr);
    return list.data();
}
