#pragma once

#include <QString>

#include <functional>

// The message boxes of the decoder model and its dialogs (text numbers of
// the language file, or texts already made). The program shows them with
// LangMessageBox and message boxes; tests collect them and answer the
// questions.
namespace DecoderNotice {

void Show(unsigned textId);
// Replaces how notices are shown; an empty handler restores the message box.
void SetHandler(std::function<void(unsigned)> handler);

// A text that is not a numbered one (a field check's message).
void ShowText(const QString& text);
void SetTextHandler(std::function<void(const QString&)> handler);

// A Yes/No question: true for Yes.
bool Ask(const QString& text);
void SetAskHandler(std::function<bool(const QString&)> handler);

} // namespace DecoderNotice
