#pragma once

#include "common/MessageEvent.h"

#include <QEvent>

// Lets a QObject or widget class handle messages by number:
//   class CMainWnd : public CMessageReceiver<QMainWindow> { ... OnMessage ... };
// OnMessage returns whether it handled the message; unhandled messages go
// on to the base class.
template <class Base>
class CMessageReceiver : public Base {
public:
    using Base::Base;

protected:
    virtual bool OnMessage(CMessageEvent& message) = 0;

    bool event(QEvent* event) override {
        if (event->type() == CMessageEvent::EventType() && OnMessage(static_cast<CMessageEvent&>(*event)))
            return true;
        return Base::event(event);
    }
};
