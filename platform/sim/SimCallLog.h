#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>
#include <mutex>

// One call a program made to a simulated device.
struct SimCall {
    QString function;   // e.g. "RAVEL_ClientPTZControl"
    QString server;     // the server's name; the address when none answered
    int channel = -1;
    QList<int> values;  // integer arguments in call order
    QByteArray data;    // bytes the call carried (PTZ data, serial bytes, texts)
};

// The calls of the simulators, newest last; keeps the latest entries only.
class CSimCallLog {
public:
    static constexpr int kCapacity = 20000;

    void Append(SimCall call);
    // A call of a library function without a server: its name and integers.
    void Append(const char* function, QList<int> values = {});
    QList<SimCall> Entries() const;
    // The entries of one function, oldest first.
    QList<SimCall> Calls(const QString& function) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::deque<SimCall> m_calls;
};
