#pragma once

#include <functional>

// The message boxes of the decoder model (text numbers of the language
// file). The program shows them with LangMessageBox; tests collect them.
namespace DecoderNotice {

void Show(unsigned textId);
// Replaces how notices are shown; an empty handler restores the message box.
void SetHandler(std::function<void(unsigned)> handler);

} // namespace DecoderNotice
