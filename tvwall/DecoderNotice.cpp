/*
 * Sends numbered notices, free texts and Yes/No questions either to a replaceable handler or, when
 * none is set, to a real message box. The three handlers are independent and shared by the whole
 * program, so one that is set stays in force until it is replaced or emptied.
 */
#include "tvwall/DecoderNotice.h"

#include "common/Lang.h"
#include "controls/LangMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

constexpr unsigned kNoteText = 654; // "提示:"

std::function<void(unsigned)>& Handler() {
    // A local static is built on first use, so a handler can be set or read even during start-up
    // of other static objects.
    static std::function<void(unsigned)> handler;
    return handler;
}

std::function<void(const QString&)>& TextHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

std::function<bool(const QString&)>& AskHandler() {
    static std::function<bool(const QString&)> handler;
    return handler;
}

QWidget* Owner() {
    // An open modal dialog comes first, so that the box belongs to it and not to the window
    // behind.
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

} // namespace

void DecoderNotice::Show(unsigned textId) {
    if (Handler())
        Handler()(textId);
    else
        LangMessageBox(textId);
}

void DecoderNotice::SetHandler(std::function<void(unsigned)> handler) {
    Handler() = std::move(handler);
}

void DecoderNotice::ShowText(const QString& text) {
    if (TextHandler())
        TextHandler()(text);
    else
        QMessageBox::warning(Owner(), QApplication::applicationDisplayName(), text);
}

void DecoderNotice::SetTextHandler(std::function<void(const QString&)> handler) {
    TextHandler() = std::move(handler);
}

bool DecoderNotice::Ask(const QString& text) {
    if (AskHandler())
        return AskHandler()(text);
    // Closing the box without choosing Yes counts as No.
    return QMessageBox::question(Owner(), GetLangString(kNoteText), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void DecoderNotice::SetAskHandler(std::function<bool(const QString&)> handler) {
    AskHandler() = std::move(handler);
}
