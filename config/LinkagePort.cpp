/*
 * Keeps one serial port and the protocol loaded for it as a pair of library handles, where 0 means
 * not open. Upgrade opens both, or loads a file into the open protocol. m_mutex guards the
 * members, but PortHandle gives the handle out after the lock is released, so callers must not use
 * it beyond Close.
 */
#include "config/LinkagePort.h"

#include "alarms/SerialDeviceMap.h"
#include "common/PathMapper.h"
#include "common/TextCodec.h"
#include "platform/tindrel/Tindrel.h"

#include <QFile>

namespace {
constexpr int kBoardBaudRate = 9600;

QByteArray LocalFile(const QString& path) { return TextCodec::Encode(CPathMapper::ToLocal(path)); }
} // namespace

CLinkagePort& CLinkagePort::Instance()
{
    static CLinkagePort port;
    return port;
}

bool CLinkagePort::Upgrade(int portIndex, int address, const QString& protocolFile)
{
    std::lock_guard lock(m_mutex);
    const QByteArray file = LocalFile(protocolFile);
    // With the port open, portIndex and address are ignored: asking for index 2 while index 0 is
    // open reloads the file on index 0.
    if (m_port)
        return TINDREL_ReloadProtocol(m_protocol, file.constData()) != 0;
    const int protocol = TINDREL_OpenProtocol(file.constData());
    if (!protocol)
        return false;
    // The index counts from 0 and the device map from 1, so index 0 becomes COM1.
    const QByteArray device = QFile::encodeName(CSerialDeviceMap::DevicePath(portIndex + 1));
    const int port = device.isEmpty() ? 0 : TINDREL_OpenAlarmPort(device.constData(), kBoardBaudRate);
    if (!port) {
        // The protocol was opened first and no member holds it yet, so it has to be closed here or
        // its handle would leak.
        TINDREL_CloseProtocol(protocol);
        return false;
    }
    // Members are set after both openings have succeeded, so a failure leaves the object not open.
    m_port = port;
    m_protocol = protocol;
    m_portIndex = portIndex;
    m_address = address;
    return true;
}

int CLinkagePort::PortHandle() const
{
    std::lock_guard lock(m_mutex);
    return m_port;
}

int CLinkagePort::PortIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_portIndex;
}

int CLinkagePort::Address() const
{
    std::lock_guard lock(m_mutex);
    return m_address;
}

QString CLinkagePort::ProtocolName() const
{
    std::lock_guard lock(m_mutex);
    char text[TINDREL_TEXT_SIZE] = {};
    if (!m_protocol || !TINDREL_GetProtocolText(m_protocol, text))
        return QString();
    return TextCodec::Decode(QByteArray(text));
}

void CLinkagePort::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_port)
        TINDREL_CloseAlarmPort(m_port);
    if (m_protocol)
        TINDREL_CloseProtocol(m_protocol);
    // Zeroed handles make a second Close do nothing and let Upgrade open again. The port index and
    // address keep their last values.
    m_port = m_protocol = 0;
}
