#pragma once

#include <QString>
#include <mutex>

// The alarm-output port of the local linkage (g_hAlarmOutPort): the board
// on a serial port with the protocol file loaded for it. The setup's
// "升级控制文件" opens it, or loads another file into it when it is open;
// the program switches the board's outputs through its port handle. One
// per process.
class CLinkagePort {
public:
    static CLinkagePort& Instance();

    // Opens COM<portIndex + 1> with the protocol file, or, when open, loads
    // the file into the open port (the port and address stay). False when
    // the port or the file cannot be opened; nothing changes then.
    bool Upgrade(int portIndex, int address, const QString& protocolFile);
    // The board's port handle for the output calls; 0 when not open.
    int PortHandle() const;
    bool IsOpen() const { return PortHandle() != 0; }
    int PortIndex() const;
    int Address() const;
    // The protocol's text ("<name> delay=<ms>"); empty when not open.
    QString ProtocolName() const;
    // Closes the port (at exit).
    void Close();

private:
    CLinkagePort() = default;

    mutable std::mutex m_mutex;
    int m_port = 0;
    int m_protocol = 0;
    int m_portIndex = 0;
    int m_address = 0;
};
