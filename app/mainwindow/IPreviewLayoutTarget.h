#pragma once

// The main screen's video area as the layout commands see it.
class IPreviewLayoutTarget {
public:
    virtual ~IPreviewLayoutTarget() = default;

    // Entries of the main screen's page table.
    virtual int ScreenPageCount() const = 0;
    // Cells per view of the current page (CBackVideo::GetPageLayout).
    virtual int CurrentPageLayout() const = 0;
    // CBackVideo::SetLayout (cells, -1).
    virtual void SetLayout(int cells) = 0;
};
