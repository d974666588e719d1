#pragma once

class CRecGroup;
class CVexoPageGroup;

// The preview page of a first start: when no page of the page model shows a
// camera, the first page (made when there is none) takes the given layout
// and the first cameras of the device tree that have a live object, in the
// tree's order. GUI thread only.
class CStartPage {
public:
    // True when a page was added.
    static bool FillWhenEmpty(CVexoPageGroup& pages, const CRecGroup& tree, int layout);
};
