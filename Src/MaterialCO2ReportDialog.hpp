// The material CO2 report: the model's GWP per layer and building material, with a bar in
// each row, and the placing of the report library part. The same object fills the report
// parameters of placed report objects when the palette refreshes them.
#pragma once

#include "ACAPinc.h"
#include "CDialogBase.hpp"
#include "CDialogResizer.hpp"
#include "DG/ListBoxUpdateEventArg.hpp"
#include "GS/PagedArray.hpp"
#include "GS/Pair.hpp"
#include "ResourceIds.hpp"

class MaterialCO2ReportDialog : public CDialogBase {
public:
    static constexpr short LayoutId = ResourceIds::MaterialReport::Layout;
    static const char dialogGuidText[];

    // Items of the layout.
    using enum ResourceIds::MaterialReport::Item;

    MaterialCO2ReportDialog();
    ~MaterialCO2ReportDialog() override;

    short DialogHandler(short message, short dialId, short item, long long msgData) override;

    // Recalculates and fills the window: the list, its columns, the placing settings.
    void Init();
    void SetList();
    void ListResize();
    // Rebuilds the report rows from the main object's per-layer table and shows them.
    void RefreshList();
    // Rebuilds the report rows alone, for the refresh of placed objects.
    void RefreshData();
    // Places the report object in the plan with the chosen settings.
    void PlaceListObject();
    // Writes the column names, report texts and values and the time into the memo's report
    // parameters; parameters it lacks are skipped.
    void UpdateMemo(API_ElementMemo& memo);
    // Draws the bar of one row.
    void RedrawList(const DG::ListBoxUpdateEventArg* update);

    CDialogResizer resizer;
    GS::Array<GS::Pair<double, bool>> rows;         // value; true for a layer row
    GS::PagedArray<GS::UniString, 8u> reportTexts;  // three per row
    GS::PagedArray<double, 8u> reportValues;        // one per row
    GS::UniString favoriteName;                     // empty: the part's default settings

private:
    // Rebuilds the model; with `fillList` also the window's list.
    void BuildReport(bool fillList);
};
