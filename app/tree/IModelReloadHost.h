#pragma once

// What the device-model reload needs of the main window beyond the tree
// view and the screens. GUI thread.
class IModelReloadHost {
public:
    virtual ~IModelReloadHost() = default;

    // The audio-broadcast dialog closes when it is visible (its cancel).
    virtual void CloseAudioBroadcast() = 0;
    // The e-map views of the main window and every assistant screen let go
    // of their devices, and later rebuild their trees from the e-map model.
    virtual void ClearEMapViews() = 0;
    virtual void ReloadEMapTrees() = 0;
};
