/*
 * Runs the LAN search and stream dialogs modally, each call blocking until its dialog closes. The
 * result is read only after acceptance, while the dialog still exists; otherwise the caller gets
 * nullopt.
 */
#include "config/DeviceAddDialogs.h"

#include "config/SearchAutoDlg.h"
#include "config/StreamDlg.h"

std::optional<SEARCH_RESULT> CDeviceAddDialogs::RunAutoSearch(QWidget* parent, const CRecGroup& tree)
{
    CSearchAutoDlg dialog(tree, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}

std::optional<STREAM_RESULT> CDeviceAddDialogs::RunStreamAdd(QWidget* parent, const CDeviceManageForm& form)
{
    CStreamDlg dialog(form, m_probe, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}
