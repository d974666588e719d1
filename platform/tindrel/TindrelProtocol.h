#pragma once

#include <QByteArray>
#include <QString>

#include <map>

// One protocol file of the PTZ protocol library: its name, its "delay" and
// the byte template of each PTZ code (see Tindrel.h for the format).
class CTindrelProtocol {
public:
    // False when the file is missing or has no command.
    bool Load(const QString& path);

    // The bytes of the command, empty when the protocol lacks it.
    QByteArray Build(int command, int address, int speed, int param) const;
    // "<name> delay=<ms>".
    QByteArray Text() const;

private:
    QString m_name;
    int m_delay = 0;
    std::map<int, QString> m_templates;
};
