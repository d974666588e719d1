/*
 * Offers protocols, alarm ports and keyboards as plain functions on integer handles. Opening
 * builds an object, lets it load or open its device, and only then files it in a table under a new
 * handle; a failure returns 0 and drops the object. Later calls look the handle up and forward to
 * the object, and closing takes it out of the table.
 */
#include "platform/tindrel/Tindrel.h"

#include "platform/ravelink/RavelinkHandleTable.h"
#include "platform/tindrel/TindrelAlarmPort.h"
#include "platform/tindrel/TindrelKeyboard.h"
#include "platform/tindrel/TindrelProtocol.h"

#include "common/TextCodec.h"

#include <cstring>

namespace {
struct Library {
    CRavelinkHandleTable<const CTindrelProtocol> protocols;
    CRavelinkHandleTable<CTindrelAlarmPort> ports;
    CRavelinkHandleTable<CTindrelKeyboard> keyboards;
};

// Built on the first call; the language makes that initialisation safe when several threads arrive
// together.
Library& Lib() {
    static Library library;
    return library;
}

std::shared_ptr<const CTindrelProtocol> LoadProtocol(const char* path) {
    auto protocol = std::make_shared<CTindrelProtocol>();
    // Loading happens while nobody else can see the object. It is then handed out as const, so a
    // protocol is replaced as a whole rather than edited.
    if (!path || !protocol->Load(TextCodec::Decode(QByteArray(path))))
        return nullptr;
    return protocol;
}

// The open object under a new handle.
template <class T>
int Keep(CRavelinkHandleTable<T>& table, std::shared_ptr<T> item) {
    const int handle = table.NewHandle();
    table.Insert(handle, std::move(item));
    return handle;
}
} // namespace

int TINDREL_OpenProtocol(const char* path) {
    auto protocol = LoadProtocol(path);
    return protocol ? Keep(Lib().protocols, std::move(protocol)) : 0;
}

int TINDREL_CloseProtocol(int protocol) {
    return Lib().protocols.Take(protocol) ? 1 : 0;
}

int TINDREL_ReloadProtocol(int protocol, const char* path) {
    if (!Lib().protocols.Find(protocol))
        return 0;
    // The new file is loaded before the table is touched, so a failed load leaves the old protocol
    // in place.
    auto loaded = LoadProtocol(path);
    if (!loaded)
        return 0;
    Lib().protocols.Insert(protocol, std::move(loaded));
    return 1;
}

int TINDREL_BuildCommand(int protocol, int command, unsigned char* buffer, int address, int speed, int param) {
    const auto found = Lib().protocols.Find(protocol);
    if (!found || !buffer)
        return 0;
    const QByteArray bytes = found->Build(command, address, speed, param);
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    return static_cast<int>(bytes.size());
}

int TINDREL_GetProtocolText(int protocol, char* text) {
    const auto found = Lib().protocols.Find(protocol);
    if (!found || !text)
        return 0;
    // One byte is kept back for the terminating NUL.
    const QByteArray cut = TextCodec::CutToBytes(found->Text(), TINDREL_TEXT_SIZE - 1);
    std::memcpy(text, cut.constData(), static_cast<size_t>(cut.size()));
    text[cut.size()] = '\0';
    return 1;
}

int TINDREL_OpenAlarmPort(const char* device, int baudRate) {
    auto port = std::make_shared<CTindrelAlarmPort>();
    if (!device || !port->Open(QByteArray(device), baudRate))
        return 0;
    return Keep(Lib().ports, std::move(port));
}

int TINDREL_CloseAlarmPort(int port) {
    // Reports whether the handle was known; the device itself is closed by the port's destructor.
    return Lib().ports.Take(port) ? 1 : 0;
}

int TINDREL_AlarmOutput(int port, int code, int output) {
    const auto found = Lib().ports.Find(port);
    if (!found || output < 0 || output > 7 || (code != TINDREL_OUTPUT_ON && code != TINDREL_OUTPUT_OFF))
        return 0;
    const char state = code == TINDREL_OUTPUT_ON ? 1 : 0;
    QByteArray frame;
    frame.append(static_cast<char>(0xA0)).append(static_cast<char>(output)).append(state);
    // Checksum over the three bytes before it: output 3 on gives A0 03 01 A4.
    frame.append(static_cast<char>((0xA0 + output + state) & 0xFF));
    return found->Write(frame) ? 1 : 0;
}

int TINDREL_OpenKeyboard(const char* device, int dataBits, int stopBits, int parity, int baudRate, int protocol,
                         QObject* receiver, uint32_t message) {
    // Index 0 is the one protocol accepted, so any other is refused before the device is opened.
    if (!device || protocol != 0)
        return 0;
    auto keyboard = std::make_shared<CTindrelKeyboard>(receiver, message);
    if (!keyboard->Open(QByteArray(device), {dataBits, stopBits, parity, baudRate}))
        return 0;
    return Keep(Lib().keyboards, std::move(keyboard));
}

int TINDREL_CloseKeyboard(int keyboard) {
    return Lib().keyboards.Take(keyboard) ? 1 : 0;
}
