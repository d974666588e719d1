/*
 * Builds the about box from two labels and an OK button, numbers them for the language tables,
 * then fills in the application's name, version and date.
 */
#include "app/mainwindow/AboutDlg.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(const QString& appName, QWidget* parent)
    : QDialog(parent) {
    auto* version = new QLabel(this);
    auto* date = new QLabel(this);
    LangNumbers::SetDialogNumber(this, kDialog);
    LangNumbers::SetControlNumber(version, kVersionControl);
    LangNumbers::SetControlNumber(date, kDateControl);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(version);
    layout->addWidget(date);
    layout->addWidget(buttons);
    TranslateDialog(kDialog, this);
    if (parent)
        setFont(parent->font());
    // Set after TranslateDialog, so that these texts replace whatever the translation put into the
    // caption and the labels.
    setWindowTitle(GetLangString(kCaptionText) + appName);
    version->setText(FormatLangString(kVersionText, appName, QString::fromLatin1(kVersion)));
    date->setText(QString::fromLatin1(kDate));
}

