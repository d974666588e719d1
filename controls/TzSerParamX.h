#pragma once

#include <QDialog>

class QLabel;

// Shows the remote settings of a server handed to it after a remote-setup
// login: its name, address, port and user. The password is not kept.
class CTzSerParamX : public QDialog {
    Q_OBJECT
public:
    explicit CTzSerParamX(QWidget* parent = nullptr);

    // Takes the server and shows it; 0.
    long SetServerInfo(const QString& name, const QString& address, short port, const QString& user,
                       const QString& password);

private:
    QLabel* m_name;
    QLabel* m_address;
    QLabel* m_port;
    QLabel* m_user;
};
