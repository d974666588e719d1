#pragma once

#include <QDialog>

// The about box (dialog 100): caption "关于 " with the application's name,
// the name and version line (control 1113) and the build date (control
// 1112), in the parent's font.
class CAboutDlg : public QDialog {
public:
    static constexpr int kDialog = 100;
    static constexpr int kVersionControl = 1113;
    static constexpr int kDateControl = 1112;
    static constexpr unsigned kCaptionText = 101;
    static constexpr unsigned kVersionText = 241;
    static constexpr const char* kVersion = "1.0.23";
    static constexpr const char* kDate = "2020-07-08";

    CAboutDlg(const QString& appName, QWidget* parent);
};
