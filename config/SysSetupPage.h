#pragma once

#include "config/SetupChanges.h"
#include "controls/DialogField.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class CSysParam;

// One page of the system setup sheet. The sheet asks every page to store
// its values when OK is pressed; a page that refuses keeps the sheet open
// and nothing is written.
class CSysSetupPage : public QWidget {
    Q_OBJECT
public:
    // dialog: the page's dialog number, by which the language file
    // translates it each time it is shown.
    explicit CSysSetupPage(int dialog, QWidget* parent = nullptr);

    // Reads the controls and checks them; the first failing field, or
    // nothing when Store may run.
    virtual std::optional<FIELD_ERROR> Check() = 0;
    // Writes the checked values into params and notes what the running
    // program must take up.
    virtual void Store(CSysParam& params, SETUP_CHANGES& changes) = 0;
    // Saves the page's own files; the names of those that could not be
    // written.
    virtual QStringList SaveFiles() { return {}; }

    // Set by the sheet: shows a message; asks a yes/no question.
    std::function<void(const QString&)> m_showMessage = [](const QString&) {};
    std::function<bool(const QString&)> m_ask = [](const QString&) { return false; };

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_dialog;
};
