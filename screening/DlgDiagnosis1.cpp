/*
 * Fills the record the wizard works from and runs the wizard modally while the channel is marked
 * as calibrating.
 */
#include "screening/DlgDiagnosis1.h"

#include "screening/CalibrationSession.h"
#include "screening/DlgDiagnosis2.h"

#include "model/TermCamera.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"

#include <array>

namespace {

constexpr int32_t kVisibleKind = 1;

} // namespace

void CDlgDiagnosis1::Open(CTermCamera& camera, bool chinese, QWidget* parent) {
    auto* channel = static_cast<CVideoChannel*>(camera.m_pChannel.get());
    if (!channel)
        return;
    std::array<int32_t, 8> result{};
    CALIB_WIZARD wizard;
    wizard.camera = &camera;
    wizard.channel = channel;
    wizard.kind = channel->TemperatureLink().Thermal() == 1 ? CCalibrationSession::kThermalKind : kVisibleKind;
    wizard.unit = channel->TemperatureLink().TempUnit();
    wizard.chinese = chinese;
    wizard.result = result.data();
    channel->SetCalibrating(true);
    // The dialog is a temporary, destroyed at the end of this statement, so its video is given
    // back before the flag is cleared and while result still exists.
    CDlgDiagnosis2(wizard, parent).Run();
    channel->SetCalibrating(false);
}
