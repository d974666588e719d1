#include "tvwall/DecoderNotice.h"

#include "controls/LangMessageBox.h"

namespace {

std::function<void(unsigned)>& Handler() {
    static std::function<void(unsigned)> handler;
    return handler;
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
