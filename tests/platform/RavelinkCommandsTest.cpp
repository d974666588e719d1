#include "SimSiteFixture.h"

#include "platform/ravelink/RavelinkRelay.h"
#include "platform/sim/SimAlarmBox.h"

#include <QElapsedTimer>
#include <QImage>

#include <cstring>
#include <future>

namespace {

class RavelinkCommandsTest : public SimSiteTest {};

// Both a plain connect and a parameter login are checked, since they report the same refusal
// differently.
TEST_F(RavelinkCommandsTest, LoginChecksGiveTheirCodes) {
    struct Case {
        const char* address;
        const char* user;
        const char* password;
        int result;
    };
    // The server name "x" matches neither server, yet the right credentials succeed, so the
    // address selects the server. "Admin" fails because user names are case-sensitive.
    for (const Case& c : {Case{"10.1.0.5", "admin", "secret", 0}, Case{"10.1.0.5", "admin", "wrong", RAVEL_ERR_LOGIN},
                          Case{"10.1.0.5", "Admin", "secret", RAVEL_ERR_LOGIN},
                          Case{"10.1.0.6", "admin", "pw", 0}}) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(RAVEL_ClientConnectServer("x", c.address, c.user, c.password, 5050), c.result);
    }
    // A forced refusal overrides correct credentials until it is reset with 0. The connect passes
    // the code on, while the parameter login turns it into -1.
    Server("Hall")->RefuseLogin(RAVEL_ERR_LOGIN);
    EXPECT_EQ(RAVEL_ClientConnectServer("Hall", "10.1.0.6", "admin", "pw", 5050), RAVEL_ERR_LOGIN);
    EXPECT_EQ(RAVEL_ParamLogin("Hall", "10.1.0.6", "admin", "pw", 5050), -1);
    Server("Hall")->RefuseLogin(0);
    EXPECT_EQ(RAVEL_ClientConnectServer("Hall", "10.1.0.6", "admin", "pw", 5050), 0);
}

TEST_F(RavelinkCommandsTest, ServerInformationAndDeviceText) {
    int channels = 0, inputs = 0, type = 0;
    ASSERT_EQ(RAVEL_ClientGetServerInfo("Gate", "10.1.0.5", &channels, &inputs, &type, 5050), 1);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(inputs, 4);
    EXPECT_EQ(type, 2);

    char text[RAVEL_DEVICE_TEXT_SIZE];
    // The filler makes a missing terminator visible: without a zero after the text, the comparison
    // below would read on into the x characters.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(RAVEL_ClientGetDeviceText("Gate", "10.1.0.5", "admin", "secret", text, 5050), 1);
    EXPECT_STREQ(text, "TF/Thermal:01"); // as the device says it; cleaning is the caller's
    EXPECT_EQ(RAVEL_ClientGetDeviceText("Gate", "10.1.0.5", "admin", "bad", text, 5050), 0);
}

// Each command names a link handle, a channel and a buffer whose type depends on the command. The
// return value is 1 when the device carried it out and 0 when it was refused, so the buffer counts
// as an answer only after a 1.
TEST_F(RavelinkCommandsTest, CommandLinkAnswersItsCommands) {
    const int gate = RAVEL_ParamLogin("Gate", "10.1.0.5", "admin", "secret", 5050);
    const int hall = RAVEL_ParamLogin("Hall", "10.1.0.6", "admin", "pw", 5050);
    ASSERT_GT(gate, 0);
    ASSERT_GT(hall, 0);

    RAVEL_DEVICE_PARAM param;
    EXPECT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_DEVICE_PARAM, 0, &param), 1);
    EXPECT_EQ(param.value[0], 2);
    EXPECT_EQ(RAVEL_ParamCommand(hall, RAVEL_CMD_DEVICE_PARAM, 0, &param), 0); // refused by the device

    struct Capability {
        int link;
        int channel;
        int result;
        int answer;
    };
    for (const Capability& c : {Capability{gate, 1, 1, 1}, Capability{gate, 0, 1, 2}, Capability{hall, 0, 0, 2}}) {
        // Starting at 2 shows whether the buffer is written: Gate's channel 1 must turn it into 1,
        // while the refused command on Hall must leave it at 2.
        int answer = 2;
        EXPECT_EQ(RAVEL_ParamCommand(c.link, RAVEL_CMD_TEMP_CAPABILITY, c.channel, &answer), c.result);
        EXPECT_EQ(answer, c.answer);
    }

    int unit = 1;
    EXPECT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_SET_TEMP_UNIT, 0, &unit), 1);
    // Cleared first, so the 1 read back can only come from the device.
    unit = 0;
    EXPECT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_GET_TEMP_UNIT, 0, &unit), 1);
    EXPECT_EQ(unit, 1);

    // a point temperature: sent with 575, read with 574
    RAVEL_POINT_TEMP point{10, 5, 0};
    EXPECT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_SET_POINT, 1, &point), 1);
    EXPECT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_GET_POINT_TEMP, 1, &point), 1);
    EXPECT_GT(point.temperature, 20.0f);
    EXPECT_LT(point.temperature, 42.0f);
    // Setting a point is refused for a position out of range, here 500, as well as for a channel
    // that does not measure.
    RAVEL_POINT_TEMP outside{500, 5, 0};
    EXPECT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_SET_POINT, 1, &outside), 0);
    EXPECT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_SET_POINT, 0, &point), 0); // visible channel

    // titles through the command link
    RAVEL_TITLE_TABLE_EX titles;
    // The whole table is read, one entry changed and the table written back, because the set
    // command takes all entries at once. The second read goes into a fresh table so that it proves
    // the device kept the text.
    ASSERT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_GET_TITLES, 1, &titles), 1);
    titles.entry[2].enabled = 1;
    std::strcpy(titles.entry[2].text, "Route A - Door");
    ASSERT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_SET_TITLES, 1, &titles), 1);
    RAVEL_TITLE_TABLE_EX back;
    ASSERT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_GET_TITLES, 1, &back), 1);
    EXPECT_EQ(back.entry[2].enabled, 1);
    EXPECT_STREQ(back.entry[2].text, "Route A - Door");

    // An unknown command fails without ending the link, which the logout then closes; from there
    // on the handle is refused.
    EXPECT_EQ(RAVEL_ParamCommand(gate, 9999, 0, &unit), 0);
    EXPECT_EQ(RAVEL_ParamLogout(gate), 1);
    EXPECT_EQ(RAVEL_ParamCommand(gate, RAVEL_CMD_GET_TEMP_UNIT, 0, &unit), 0);

    // Hall's handle was never logged out, so this failure comes from the lost link alone.
    Server("Hall")->DropLink();
    EXPECT_EQ(RAVEL_ParamCommand(hall, RAVEL_CMD_GET_TITLES, 0, &titles), 0);
}

// These calls need no open link: each carries name, address and login itself. Values are changed
// on the server and read back into separate variables, so a call that wrote nothing would be
// noticed.
TEST_F(RavelinkCommandsTest, TitleTablesPtzRecordsOutputsAndClock) {
    RAVEL_TITLE_TABLE table;
    ASSERT_EQ(RAVEL_ClientGetTitleTable("Hall", "10.1.0.6", 3, "admin", "pw", &table, 5050), 1);
    std::strcpy(table.text[0], "North gate");
    ASSERT_EQ(RAVEL_ClientSetTitleTable("Hall", "10.1.0.6", 3, "admin", "pw", &table, 5050), 1);
    RAVEL_TITLE_TABLE back;
    ASSERT_EQ(RAVEL_ClientGetTitleTable("Hall", "10.1.0.6", 3, "admin", "pw", &back, 5050), 1);
    EXPECT_STREQ(back.text[0], "North gate");
    // Channel 16 is refused although the login is right, so the channel number is checked as well.
    EXPECT_EQ(RAVEL_ClientGetTitleTable("Hall", "10.1.0.6", 16, "admin", "pw", &back, 5050), 0);

    RAVEL_PTZ_RECORD ptz;
    ASSERT_EQ(RAVEL_ClientGetPTZRecord("Hall", "10.1.0.6", 4, "admin", "pw", &ptz, 5050), 1);
    EXPECT_EQ(ptz.address, 5);
    ptz.address = 42;
    ASSERT_EQ(RAVEL_ClientSetPTZRecord("Hall", "10.1.0.6", 4, "admin", "pw", &ptz, 5050), 1);
    RAVEL_PTZ_RECORD again;
    RAVEL_ClientGetPTZRecord("Hall", "10.1.0.6", 4, "admin", "pw", &again, 5050);
    EXPECT_EQ(again.address, 42);

    char text[RAVEL_PTZ_TEXT_SIZE];
    ASSERT_EQ(RAVEL_ClientGetPTZText("Hall", "10.1.0.6", 0, "admin", "pw", text, 5050), 1);
    EXPECT_STREQ(text, "delay=300");

    // Filled with 9 so that the four zeros expected below must have been written by the call.
    uint8_t outputs[4] = {9, 9, 9, 9};
    ASSERT_EQ(RAVEL_ClientGetAlarmOutputs("Hall", "10.1.0.6", "admin", "pw", outputs, 5050), 1);
    EXPECT_EQ(std::vector<uint8_t>(outputs, outputs + 4), std::vector<uint8_t>(4, 0));

    RAVEL_SERVER_TIME time;
    time.year = 2023;
    time.month = 7;
    time.day = 14;
    time.hour = 9;
    time.minute = 30;
    ASSERT_EQ(RAVEL_ClientSetServerTime("Hall", "10.1.0.6", "admin", "pw", &time, 5050), 1);
    EXPECT_EQ(Server("Hall")->Time().date(), QDate(2023, 7, 14));
    // The other fields stay valid, so the month alone makes the server refuse the time.
    time.month = 13;
    EXPECT_EQ(RAVEL_ClientSetServerTime("Hall", "10.1.0.6", "admin", "pw", &time, 5050), 0);
}

// The user pointer must be the Collected object given when the stream was opened; its lifetime has
// to cover every callback.
void OnMessage(int /*handle*/, int type, int value, void* user) {
    static_cast<Collected<std::pair<int, int>>*>(user)->Add({type, value});
}

// Commands are checked at three places: their return value, the call log with its exact arguments,
// and the events they cause on an open stream.
TEST_F(RavelinkCommandsTest, PtzAndOutputCommandsGoToTheCallLog) {
    Collected<std::pair<int, int>> events;
    // Declared after events and therefore destroyed before it, while the object the callbacks
    // write to still exists. The other tests with callbacks keep the same order.
    CloseAllAtExit closeAll;
    const QByteArray name = "Hall", user = "admin", password = "pw";
    RAVEL_OPEN_RECORD record;
    // The record holds bare pointers into the byte arrays above, which must stay alive while it is
    // in use.
    record.serverName = name.constData();
    record.user = user.constData();
    record.password = password.constData();
    record.channel = 5;
    record.messageCallback = &OnMessage;
    record.messageUser = &events;
    const int stream = RAVEL_ClientStart("10.1.0.6", &record, 5050, 0);
    ASSERT_TRUE(events.WaitFor(1, 3000));
    // Clearing after the first message leaves the start of the stream out of the log, so the
    // counts and indexes below cover only the commands sent here.
    CSimSite::Instance().CallLog().Clear();

    const int zoom[3] = {40, -10, 25};
    EXPECT_EQ(RAVEL_ClientPTZControl(stream, 10, 7), 1);
    // The length is in bytes: three ints of four bytes make 12.
    EXPECT_EQ(RAVEL_ClientPTZControl(stream, 120, 5, 0, zoom, 12), 1);
    EXPECT_EQ(RAVEL_ClientSendPTZData(stream, 0, "\xA0\x01", 2), 1);
    EXPECT_EQ(RAVEL_ClientSetAlarmOutput(stream, 2, 1), 1);
    // Outputs count from 0 and Hall has four, so 4 is the first invalid number.
    EXPECT_EQ(RAVEL_ClientSetAlarmOutput(stream, 4, 1), 0);
    EXPECT_EQ(RAVEL_ClientClearAlarm(stream), 1);

    const QList<SimCall> ptz = CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientPTZControl"));
    ASSERT_EQ(ptz.size(), 2);
    EXPECT_EQ(ptz[0].server, QStringLiteral("Hall"));
    EXPECT_EQ(ptz[0].channel, 5);
    // The log keeps the handle, the command and its value, followed by zeros for the arguments
    // left out of the first call.
    EXPECT_EQ(ptz[0].values, (QList<int>{stream, 10, 7, 0, 0}));
    EXPECT_EQ(ptz[1].data, QByteArray(reinterpret_cast<const char*>(zoom), 12));
    EXPECT_EQ(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientSendPTZData"))[0].data,
              QByteArray("\xA0\x01"));
    // Both attempts are logged, the refused one too, so a log entry does not prove that a command
    // succeeded.
    EXPECT_EQ(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientSetAlarmOutput")).size(), 2);
    // Still on after the alarm was cleared, so clearing an alarm does not switch outputs off.
    EXPECT_EQ(Server("Hall")->Outputs()[2], 1);
    // the output change reaches the streams as event 5
    EXPECT_TRUE(events.WaitUntil([](auto& e) { return e == std::pair{int(RAVEL_EVENT_OUTPUTS), 4}; }, 2000));

    // Recording is addressed by server and login, not by the stream handle, yet the open stream
    // still hears of it.
    EXPECT_EQ(RAVEL_ClientStartServerRecord("Hall", "10.1.0.6", 5, "admin", "pw", 1, 5050), 1);
    EXPECT_TRUE(Server("Hall")->IsServerRecording(5));
    EXPECT_TRUE(events.WaitUntil([](auto& e) { return e == std::pair{int(RAVEL_EVENT_SERVER_RECORD), 1}; }, 2000));
    EXPECT_EQ(RAVEL_ClientStopServerRecord("Hall", "10.1.0.6", 5, "admin", "pw", 5050), 1);
    EXPECT_FALSE(Server("Hall")->IsServerRecording(5));
    EXPECT_EQ(RAVEL_ClientServerCapture("Hall", "10.1.0.6", 5, "admin", "pw", 80, 5050), 1);
    EXPECT_EQ(RAVEL_ClientServerCapture("Hall", "10.1.0.6", 5, "admin", "xx", 80, 5050), 0);
}

// Keeps the handle beside the status, so the test can tell which talk a report belongs to.
void OnTalk(int handle, int status, void* user) {
    static_cast<Collected<std::pair<int, int>>*>(user)->Add({handle, status});
}

// A talk reports 0 once it runs and an error code when its link is lost. The loss does not free
// the handle, which still has to be stopped.
TEST_F(RavelinkCommandsTest, TalkIsOneAtATimeAndReportsItsLoss) {
    Collected<std::pair<int, int>> status;
    CloseAllAtExit closeAll;
    const int talk = RAVEL_ClientStartTalkEx("10.1.0.5", 0, "admin", "secret", 5050, &OnTalk, &status, 0, 8000);
    ASSERT_GT(talk, 0);
    ASSERT_TRUE(status.WaitFor(1, 2000));
    EXPECT_EQ(status.Items()[0], std::make_pair(talk, 0));

    EXPECT_EQ(RAVEL_ClientStartTalk("10.1.0.5", "admin", "secret", 5050, &OnTalk, &status, 8000), RAVEL_ERR_BUSY);
    // A wrong password gives the login error even while the talk line is taken, so the login is
    // checked before the busy state.
    EXPECT_EQ(RAVEL_ClientStartTalk("10.1.0.5", "admin", "oops", 5050, &OnTalk, &status, 8000), RAVEL_ERR_LOGIN);
    // Sent to Hall, where no talk is running, so that the audio device number -1 is the only
    // reason to fail.
    EXPECT_EQ(RAVEL_ClientStartTalkEx("10.1.0.6", 0, "admin", "pw", 5050, &OnTalk, &status, -1, 8000),
              RAVEL_ERR_AUDIO_DEVICE);

    Server("Gate")->DropLink();
    ASSERT_TRUE(status.WaitFor(2, 2000));
    EXPECT_EQ(status.Items()[1], std::make_pair(talk, int(RAVEL_ERR_UNREACHABLE)));
    EXPECT_EQ(RAVEL_ClientStopTalkEx(talk), 1);
    EXPECT_EQ(RAVEL_ClientStartTalk("10.1.0.5", "admin", "secret", 5050, &OnTalk, &status, 8000),
              RAVEL_ERR_UNREACHABLE);
    Server("Gate")->RestoreLink();
    const int again = RAVEL_ClientStartTalk("10.1.0.5", "admin", "secret", 5050, &OnTalk, &status, 8000);
    // Handles are not reused at once: the new talk gets a higher number than the one that was
    // stopped.
    EXPECT_GT(again, talk);
}

// The bytes are copied because the test reads them after the callback has returned. A length of 0
// becomes an empty array, the mark of a lost channel.
void OnSerial(int /*handle*/, const char* data, int length, void* user) {
    static_cast<Collected<QByteArray>*>(user)->Add(length > 0 ? QByteArray(data, length) : QByteArray());
}

TEST_F(RavelinkCommandsTest, SerialChannelCarriesTheAlarmBoxFrames) {
    Collected<QByteArray> received;
    CloseAllAtExit closeAll;
    RAVEL_SERIAL_SETTINGS settings;
    const int serial =
        RAVEL_ClientSerialOpen("Gate", "10.1.0.5", "admin", "secret", 0, &settings, &OnSerial, &received, 5050);
    ASSERT_GT(serial, 0);
    Server("Gate")->SetAlarmBoxInputs(0x8005);

    // A frame is F6, the address, command and value with their low bytes first, and a checksum
    // over the five bytes after F6. Here 4A 10 is command 0x104A, and 01 + 4A + 10 + 00 + 00 gives
    // 5B.
    const QByteArray query = QByteArray::fromHex("F6014A1000005B");
    ASSERT_EQ(RAVEL_ClientSerialSend(serial, query.constData(), int(query.size())), 1);
    ASSERT_TRUE(received.WaitFor(1, 2000));
    EXPECT_EQ(received.Items()[0], CSimAlarmBox::Frame(1, CSimAlarmBox::kInputState, 0x8005));

    // The value 05 00 is 5, with bits 0 and 2 set; the checksum is 01 + 44 + 10 + 05 + 00 = 5A.
    const QByteArray outputs = QByteArray::fromHex("F601441005005A"); // outputs 1 and 3
    RAVEL_ClientSerialSend(serial, outputs.constData(), int(outputs.size()));
    EXPECT_EQ(Server("Gate")->AlarmBoxOutputs(), 0x05);
    EXPECT_EQ(Server("Gate")->SerialWritten(), query + outputs);

    // bytes from the device side reach the program unchanged
    Server("Gate")->SendFromSerialDevice("\x01\x02\x03");
    ASSERT_TRUE(received.WaitFor(2, 2000));
    EXPECT_EQ(received.Items()[1], QByteArray("\x01\x02\x03"));

    Server("Gate")->DropLink();
    ASSERT_TRUE(received.WaitFor(3, 2000));
    EXPECT_TRUE(received.Items()[2].isEmpty()); // length 0: the channel was lost
    EXPECT_EQ(RAVEL_ClientSerialSend(serial, query.constData(), int(query.size())), 0);
    // Closing still succeeds after the loss, although sending no longer does.
    EXPECT_EQ(RAVEL_ClientSerialClose(serial), 1);
}

// Tests the box without a server or the site fixture. One box takes all cases in turn, so rejected
// bytes must not spoil the frame that follows.
TEST(SimAlarmBoxTest, AnswersOnlyValidFramesForItsAddress) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool answered;
    };
    CSimAlarmBox box(2);
    // The two bytes differ, so an answer with them swapped would not match.
    box.SetInputs(0x0102);
    const QByteArray query = CSimAlarmBox::Frame(2, CSimAlarmBox::kQueryInputs, 0);
    QByteArray badSum = query;
    badSum[6] = char(badSum[6] + 1);
    // The half frame has to come last: the box keeps its four bytes, and the three sent after the
    // loop complete the seven.
    for (const Case& c : {Case{"query", query, true}, Case{"other address", CSimAlarmBox::Frame(1, 0x104A, 0), false},
                          Case{"bad checksum", badSum, false}, Case{"noise first", QByteArray("\x11\x22") + query, true},
                          Case{"half a frame", query.left(4), false}}) {
        SCOPED_TRACE(c.what);
        const QByteArray answer = box.Receive(c.bytes);
        EXPECT_EQ(answer, c.answered ? CSimAlarmBox::Frame(2, CSimAlarmBox::kInputState, 0x0102) : QByteArray());
    }
    // the rest of the half frame completes it
    EXPECT_EQ(box.Receive(query.mid(4)), CSimAlarmBox::Frame(2, CSimAlarmBox::kInputState, 0x0102));
    EXPECT_EQ(CSimAlarmBox::Frame(2, CSimAlarmBox::kSetOutputs, 5).toHex().toUpper(), QByteArray("F602441005005B"));
}

void OnBroadcast(int status, int code, void* user) {
    static_cast<Collected<std::pair<int, int>>*>(user)->Add({status, code});
}

// The start returns only a status and delivers the handle through its pointer argument.
TEST_F(RavelinkCommandsTest, BroadcastSendsBlocksAndReportsALostLink) {
    Collected<std::pair<int, int>> status;
    CloseAllAtExit closeAll;
    int link = -1;
    ASSERT_EQ(RAVEL_ClientStartBroadcast("10.1.0.6", "admin", "pw", 3, &link, 5050, "Hall", &OnBroadcast, &status),
              0);
    ASSERT_GT(link, 0);
    const QByteArray block(1600, 0);
    // Each call is one block for the server, so two calls of 1600 bytes must show as 3200 bytes in
    // 2 blocks.
    EXPECT_EQ(RAVEL_ClientSendBroadcast(link, block.constData(), 1600), 1);
    EXPECT_EQ(RAVEL_ClientSendBroadcast(link, block.constData(), 1600), 1);
    EXPECT_EQ(Server("Hall")->BroadcastBytes(), 3200);
    EXPECT_EQ(Server("Hall")->BroadcastBlocks(), 2);
    EXPECT_NE(RAVEL_ClientStartBroadcast("10.1.0.6", "admin", "no", 3, &link, 5050, "Hall", &OnBroadcast, &status), 0);

    Server("Hall")->DropLink();
    ASSERT_TRUE(status.WaitFor(1, 2000));
    EXPECT_EQ(status.Items()[0].first, 0);
    EXPECT_EQ(RAVEL_ClientSendBroadcast(link, block.constData(), 1600), 0);
    // Stopping all succeeds even though the link is already lost, and it invalidates the handle.
    EXPECT_EQ(RAVEL_ClientStopAllBroadcasts(), 1);
    EXPECT_EQ(RAVEL_ClientStopBroadcast(link), 0); // gone with the others
}

// One delivery of a capture; empty data stands for the end of the connection, not for a picture.
struct Picture {
    int channel = 0;
    QByteArray data;
};

// The picture is copied because it is decoded only later, on the test's side. The data pointer is
// not read when the length is 0.
void OnJpeg(int /*handle*/, int channel, const void* data, int length, void* user) {
    static_cast<Collected<Picture>*>(user)->Add(
        {channel, length > 0 ? QByteArray(static_cast<const char*>(data), length) : QByteArray()});
}

TEST_F(RavelinkCommandsTest, JpegCaptureDeliversPicturesThroughItsCallback) {
    Collected<Picture> pictures;
    CloseAllAtExit closeAll;
    const int capture = RAVEL_ClientStartCapture("Hall", "10.1.0.6", "admin", "pw", 5050, &OnJpeg, &pictures);
    ASSERT_GT(capture, 0);
    EXPECT_EQ(RAVEL_ClientStartCapture("Hall", "10.1.0.6", "admin", "x", 5050, &OnJpeg, &pictures), -1);
    // A return of 1 means only that the request was accepted; the picture itself comes through the
    // callback.
    ASSERT_EQ(RAVEL_ClientCaptureJpeg(capture, 3, 40), 1);
    // The refused channel must not produce a callback, since the next item expected is the empty
    // one from the lost link.
    EXPECT_EQ(RAVEL_ClientCaptureJpeg(capture, 16, 40), 0);
    ASSERT_TRUE(pictures.WaitFor(1, 2000));
    EXPECT_EQ(pictures.Items()[0].channel, 3);
    EXPECT_EQ(QImage::fromData(pictures.Items()[0].data, "JPG").size(), QSize(352, 288));

    Server("Hall")->DropLink();
    ASSERT_TRUE(pictures.WaitFor(2, 2000));
    EXPECT_TRUE(pictures.Items()[1].data.isEmpty()); // the capture connection ended
    EXPECT_EQ(RAVEL_ClientStopCapture(capture), 1);
}

// The requests block their caller, so they run on their own threads while the test controls the
// server. A timeout of the wait shows that a request is still held.
TEST_F(RavelinkCommandsTest, HeldAnswersWaitUntilReleased) {
    auto hall = Server("Hall");
    hall->HoldAnswers(true);
    auto login = std::async(std::launch::async, [] { return RAVEL_ParamLogin("Hall", "10.1.0.6", "admin", "pw", 5050); });
    EXPECT_EQ(login.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // Must come before get, which would otherwise wait without end for the held login.
    hall->HoldAnswers(false);
    EXPECT_GT(login.get(), 0);

    // unloading the site releases a held request: it finds nobody
    hall->HoldAnswers(true);
    auto text = std::async(std::launch::async, [] {
        char buffer[RAVEL_DEVICE_TEXT_SIZE];
        return RAVEL_ClientGetDeviceText("Hall", "10.1.0.6", "admin", "pw", buffer, 5050);
    });
    EXPECT_EQ(text.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    CSimSite::Instance().Unload();
    EXPECT_EQ(text.get(), 0);
}

TEST_F(RavelinkCommandsTest, DomainServerResolvesRegisteredNames) {
    char address[RAVEL_ADDRESS_SIZE] = {};
    int port = 0;
    EXPECT_EQ(RAVEL_ClientResolveDomain("ddns.test", 7070, "Hall", address, &port), 0);
    EXPECT_STREQ(address, "10.1.0.6");
    EXPECT_EQ(port, 5050);
    // Gate exists in the site but is not registered with the domain server, which is a different
    // error from a domain server that cannot be found.
    EXPECT_EQ(RAVEL_ClientResolveDomain("ddns.test", 7070, "Gate", address, &port), RAVEL_ERR_NOT_REGISTERED);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RAVEL_ClientResolveDomain("ddns.other", 7070, "Hall", address, &port), RAVEL_LINK_DOMAIN_FAILED);
    // The failure must take at least 600 ms, so callers meet a delay like that of a real lookup.
    EXPECT_GE(timer.elapsed(), 600);
}

// The relay's callbacks carry no user pointer, so their results are collected in globals.
int g_loginChecks = 0;
int CheckRelayLogin(int, const char* user, const char* password) {
    ++g_loginChecks;
    return std::strcmp(user, "613027") == 0 && std::strcmp(password, "613027") == 0 ? 1 : 0;
}
std::vector<std::string> g_relayLog;
int LogRelay(const char* name, int, int connected, const char* client, const char* user, const char*) {
    g_relayLog.push_back(std::string(name) + "|" + std::to_string(connected) + "|" + client + "|" + user);
    return 0;
}

// Follows the relay through its required order: settings first, then start, clients and cleanup.
// Connecting a client gives 1 when accepted, 0 when the login check refuses it and -1 when the
// relay is not running.
TEST_F(RavelinkCommandsTest, RelayChecksClientLoginsThroughTheCallbacks) {
    CRavelinkRelay& relay = CRavelinkRelay::Instance();
    EXPECT_EQ(RAVEL_RelayStart(0), -1); // no settings yet
    RELAY_SERVICE_CONFIG config;
    config.localPort = 9000;
    config.loginCheck = &CheckRelayLogin;
    config.connectionLog = &LogRelay;
    RAVEL_RelayStartup(&config);
    ASSERT_EQ(RAVEL_RelayStart(0), 0);
    EXPECT_EQ(relay.ConnectClient(QStringLiteral("613027"), QStringLiteral("613027"), QStringLiteral("Gate"),
                                  QStringLiteral("10.0.0.9")),
              1);
    EXPECT_EQ(relay.ConnectClient(QStringLiteral("613027"), QStringLiteral("x"), QStringLiteral("Gate"),
                                  QStringLiteral("10.0.0.9")),
              0);
    // Both attempts reached the login check, but only the accepted client counts as a user and
    // appears in the log.
    EXPECT_EQ(g_loginChecks, 2);
    EXPECT_EQ(RAVEL_RelayGetUserCount(nullptr), 1);
    relay.DisconnectClient(QStringLiteral("613027"), QStringLiteral("Gate"), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(RAVEL_RelayGetUserCount(nullptr), 0);
    EXPECT_EQ(g_relayLog, (std::vector<std::string>{"Gate|1|10.0.0.9|613027", "Gate|0|10.0.0.9|613027"}));
    RAVEL_RelayCleanup();
    EXPECT_LT(RAVEL_RelayGetUserCount(nullptr), 0);
    EXPECT_EQ(relay.ConnectClient(QStringLiteral("613027"), QStringLiteral("613027"), QStringLiteral("Gate"),
                                  QStringLiteral("10.0.0.9")),
              -1);
}

} // namespace
