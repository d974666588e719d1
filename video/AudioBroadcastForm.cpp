/*
 * Holds the button rules as plain values: Idle and Broadcasting give fixed states, while
 * AfterSelection changes a copy and leaves the form it is called on as it was.
 */
#include "video/AudioBroadcastForm.h"

AudioBroadcastForm AudioBroadcastForm::Idle() {
    return AudioBroadcastForm{true, false, true};
}

AudioBroadcastForm AudioBroadcastForm::Broadcasting() {
    return AudioBroadcastForm{false, true, false};
}

AudioBroadcastForm AudioBroadcastForm::AfterSelection(bool anyActive, bool shownIsActive, int mode) const {
    AudioBroadcastForm form = *this;
    if (anyActive && !shownIsActive)
        form.bStartMic = form.bStartMp3 = form.bStop = false;
    else if (anyActive)
        form.bStop = true;
    else if (mode == 1)
        form.bStartMic = true;
    return form;
}

std::optional<QString> AudioBroadcastForm::AddServerRefusal(int rows) {
    // A group of 199 rows passes, one of 200 is refused.
    if (rows < kMaxServers)
        return std::nullopt;
    return QStringLiteral("广播组的服务器太多，最多%1个!").arg(kMaxServers);
}
