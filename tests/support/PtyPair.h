#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for a serial line: the code under test
// opens the slave through serial.ini, the test plays the device on the
// master. A slave handle is held open so the master never sees a hang-up
// while the port is closed and reopened.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int Master() const { return m_master; }
    QString SlavePath() const { return m_slavePath; }
    // Maps COM<port> to the slave in serial.ini of the program folder.
    void MapAs(int port) const;

    // Reads from the master until count bytes arrived or timeoutMs passed.
    QByteArray ReadMaster(int count, int timeoutMs) const;
    bool WriteMaster(const QByteArray& bytes) const;
    // Closes both ends: the line is unplugged.
    void Unplug();

private:
    int m_master = -1;
    int m_slaveHold = -1;
    QString m_slavePath;
};
