// The material CO2 report: the model's GWP per layer and building material, and the placing
// of the report library part.
#pragma once

#include "CDialogBase.hpp"
#include "CDialogResizer.hpp"
#include "GS/PagedArray.hpp"
#include "GS/Pair.hpp"

class MaterialCO2ReportDialog : public CDialogBase {
public:
    static constexpr short LayoutId = 32409;
    static const char      dialogGuidText[];

    MaterialCO2ReportDialog();
    ~MaterialCO2ReportDialog() override;

    short DialogHandler(short message, short dialId, short item, long long msgData) override;
    // Places the report object in the plan with the chosen settings.
    void  PlaceListObject();

    CDialogResizer                         resizer;
    GS::Array<GS::Pair<double, bool>>      rows;          // value; true for a layer row
    GS::PagedArray<GS::UniString, 8u>      reportTexts;   // three per row
    GS::PagedArray<double, 8u>             reportValues;  // one per row
    GS::UniString                          favoriteName;  // empty: the part's default settings
};
