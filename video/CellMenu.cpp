/*
 * Describes the camera popup with its items disabled, then works out from a plain state snapshot
 * which commands apply and enables just those. Load registers the builder before it asks for the
 * menu, and a list such as the one from Offered then goes to Enable. Labels and offers are tied
 * together only by command number, so an item added to the menu stays grayed until an offer
 * function also pushes its number.
 */
#include "video/CellMenu.h"

#include "controls/LangWidgets.h"
#include "controls/LangMenuResources.h"
#include "controls/LangNumbers.h"

#include <QMenu>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Items = std::initializer_list<std::pair<const char*, int>>;

void AddItems(QMenu& menu, Items items) {
    for (const auto& [text, command] : items) {
        QAction* item = menu.addAction(QString::fromUtf8(text));
        // Enable finds an item by this number. The label could not serve as a key, because the
        // local and the server recording popups use the same two texts.
        LangNumbers::SetCommandNumber(item, command);
        item->setEnabled(false);
    }
}

void AddPopup(QMenu& menu, const char* title, Items items) {
    AddItems(*menu.addMenu(QString::fromUtf8(title)), items);
}

// The single popup "asad" of the resource.
void BuildMenu(QMenu& menu) {
    using C = CCellMenu;
    QMenu& popup = *menu.addMenu(QStringLiteral("asad"));
    AddItems(popup, {{"删除预览窗口       ", C::kRemoveCell},
                     {"连接摄像机", C::kConnect},
                     {"断开摄像机", C::kDisconnect},
                     {"启动预览", C::kStartPreview},
                     {"停止预览", C::kStopPreview},
                     {"图像垂直翻转", C::kFlip}});
    AddPopup(popup, "本地录像", {{"启动", C::kStartLocalRecord}, {"停止", C::kStopLocalRecord}});
    AddPopup(popup, "远程录像", {{"启动", C::kStartServerRecord}, {"停止", C::kStopServerRecord}});
    AddItems(popup, {{"本地图像抓拍", C::kLocalSnapshot},
                     {"远程JPEG抓拍", C::kServerJpeg},
                     {"启动JPEG抓拍", C::kStartJpegCapture},
                     {"JPEG抓拍到本地", C::kJpegToLocal},
                     {"停止JPEG抓拍", C::kStopJpegCapture},
                     {"临时撤防", C::kDisarm},
                     {"恢复布防", C::kArm},
                     {"摄像机设置", C::kCameraSetup}});
}

// Right n is bit n: rights of 0x300 grant rights 8 and 9 but not 10.
bool Has(const CCellMenu::State& state, int right) { return (state.rights >> right) & 1; }

void OfferLinkedChannel(const CCellMenu::State& state, std::vector<int>& offered) {
    using C = CCellMenu;
    if (state.previewOn)
        offered.insert(offered.end(), {C::kStopPreview, C::kFlip});
    else
        offered.push_back(C::kStartPreview);
    offered.push_back(state.armed ? C::kDisarm : C::kArm);
    if (Has(state, C::kLocalRecordRight))
        offered.push_back(state.recording ? C::kStopLocalRecord : C::kStartLocalRecord);
    if (Has(state, C::kServerRecordRight))
        offered.push_back(state.serverRecording ? C::kStopServerRecord : C::kStartServerRecord);
    if (Has(state, C::kSnapshotRight)) {
        offered.insert(offered.end(), {C::kLocalSnapshot, C::kServerJpeg});
        // Capture to a local file and stopping need an open capture, so they replace the start
        // item instead of standing beside it.
        if (state.jpegCaptureOpen)
            offered.insert(offered.end(), {C::kJpegToLocal, C::kStopJpegCapture});
        else
            offered.push_back(C::kStartJpegCapture);
    }
}

// A URL camera has no server-side commands, flip, arming or JPEG capture.
void OfferPlayingStream(const CCellMenu::State& state, std::vector<int>& offered) {
    using C = CCellMenu;
    offered.insert(offered.end(), {C::kStartPreview, C::kStopPreview});
    if (Has(state, C::kLocalRecordRight))
        offered.push_back(state.recording ? C::kStopLocalRecord : C::kStartLocalRecord);
    if (Has(state, C::kSnapshotRight))
        offered.push_back(C::kLocalSnapshot);
}

} // namespace

int CCellMenu::RightOf(int command) {
    switch (command) {
    case kStartLocalRecord: case kStopLocalRecord: return kLocalRecordRight;
    case kStartServerRecord: case kStopServerRecord: return kServerRecordRight;
    case kLocalSnapshot: case kServerJpeg: case kStartJpegCapture: case kJpegToLocal: case kStopJpegCapture:
        return kSnapshotRight;
    case kCameraSetup: return kCameraSetupRight;
    default: return 0;
    }
}

std::vector<int> CCellMenu::Offered(const State& state) {
    std::vector<int> offered;
    // An empty list makes Enable gray the whole menu, which is how a locked screen or an empty
    // cell offers nothing.
    if (state.locked || (!state.channel && !state.stream))
        return offered;
    if (!state.loopView && Has(state, kManagePreviewRight))
        offered.push_back(kRemoveCell);
    // A channel that is still connecting (2) counts as live, so the user can break off the
    // attempt; the preview, arming and recording items wait for state 1.
    const bool live = state.channel ? state.linkState != 3 : state.playing;
    offered.push_back(live ? kDisconnect : kConnect);
    if (state.channel && state.linkState == 1)
        OfferLinkedChannel(state, offered);
    else if (state.stream && state.playing)
        OfferPlayingStream(state, offered);
    if (Has(state, kCameraSetupRight))
        offered.push_back(kCameraSetup);
    return offered;
}

std::unique_ptr<QMenu> CCellMenu::Load() {
    // The static initializer registers the builder once, on the first call, however often menus
    // are loaded. The comma expression gives the variable a value, as the result of Register is
    // not used.
    static const bool registered = (CLangMenuResources::Register(kMenu, BuildMenu), true);
    (void)registered;
    return LoadLangMenu(kMenu);
}

void CCellMenu::Enable(QMenu& menu, const std::vector<int>& commands) {
    for (QAction* item : menu.actions()) {
        // The action of a submenu is only its title. Skipping it after the descent keeps it from
        // being tested as a command and grayed, which would make the items below it unreachable.
        if (item->menu()) {
            Enable(*item->menu(), commands);
            continue;
        }
        const int command = LangNumbers::CommandNumber(item);
        // Items not in the list are disabled as well, so a menu that was enabled for one state can
        // be set again for another.
        item->setEnabled(std::find(commands.begin(), commands.end(), command) != commands.end());
    }
}
