#pragma once

#include <functional>

class CRecGroup;
class CTermCamera;
class CTermData;
class CTermServer;

// The device-tree item selected when a tool needs a camera.
struct TREE_SELECTION {
    enum Level { kNone = 0, kGroup = 1, kServer = 2, kCamera = 3 };
    Level level = kNone;
    const CTermData* group = nullptr;
    const CTermServer* server = nullptr;
    CTermCamera* camera = nullptr;
};

// Picks the camera the calibration tools (and people screening) work on.
class CCalibrationCamera {
public:
    using ThermalTest = std::function<bool(const CTermCamera&)>;

    // The selected camera; for a server its last camera; for a group the
    // last camera of its first server (sub-groups included). Without a
    // selection, or when that finds nothing, the last camera of the tree's
    // first server. Null without a tree or a camera.
    static CTermCamera* Choose(const CRecGroup* tree, const TREE_SELECTION& selection);
    // For a camera that is not thermal: the thermal camera of channel 0 of
    // its server, else that of channel 1, else the camera itself.
    static CTermCamera* ThermalOf(CTermCamera* camera, const ThermalTest& isThermal);
};
