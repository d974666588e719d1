#pragma once

#include "common/StaticInit.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"
#include "tvwall/TvwallSerialClasses.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class CSysLogWriter;
class IVideoChannel;

// A device tree installed as the process tree: group "G" with the server
// "Gate" (id 7, 10.1.0.5:5050, admin/secret) and its cameras "Door" (0)
// and "Yard" (1). Each camera has a live channel of the given link state
// (1 linked); tests may take a camera's channel away.
class WallTree {
public:
    explicit WallTree(int linkState = 1);
    ~WallTree();
    WallTree(const WallTree&) = delete;
    WallTree& operator=(const WallTree&) = delete;

    CRecGroup& Tree() { return m_tree; }
    CTermServer* Gate() const { return m_gate; }
    CTermCamera* Camera(int channel) const { return m_tree.FindCamera(7, channel); }

private:
    CRecGroup m_tree;
    CTermServer* m_gate = nullptr;
};

// A decoder of the loaded site at the address, filled by the connect tip
// (user admin, password "dec").
std::unique_ptr<CTermDecoder> ReadSiteDecoder(const char* address);

// The system log of the program, written to the folder's "logs" while it
// lives (g_pSysLog).
class WallSysLog {
public:
    explicit WallSysLog(TempProgramFolder& folder);
    ~WallSysLog();
    WallSysLog(const WallSysLog&) = delete;
    WallSysLog& operator=(const WallSysLog&) = delete;

    // The bytes of every log file.
    QByteArray Bytes() const;

private:
    class Context;
    std::unique_ptr<Context> m_context;
    std::unique_ptr<CSysLogWriter> m_writer;
};

// Registers the classes, collects the model's notices and keeps a
// temporary program folder.
class WallTest : public ::testing::Test {
protected:
    WallTest() {
        StaticInit::RegisterSerialClasses(kTvwallSerialClasses);
        DecoderNotice::SetHandler([this](unsigned id) { m_notices.push_back(id); });
    }
    ~WallTest() override { DecoderNotice::SetHandler({}); }

    TempProgramFolder m_folder;
    std::vector<unsigned> m_notices;
};
