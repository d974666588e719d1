#include "NamespaceTest.h"

#include "adaptercfg/AdapterCfg.h"

#include <net/if.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

class GetLanAdapterNameTest : public NamespaceTest {
protected:
    void TearDown() override { std::filesystem::remove(ReportPath()); }

    // ipcf.in beside this test program.
    static std::filesystem::path ReportPath()
    {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ipcf.in";
    }

    static std::string ReportText()
    {
        std::ifstream file(ReportPath());
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

// One line per call: the result and out.
std::string CallResult(const char* match, const char* key, const char* stop)
{
    char out[64] = "untouched";
    const int result = GetLanAdapterName(match, key, out, stop);
    return std::to_string(result) + " " + out + "\n";
}

TEST_F(GetLanAdapterNameTest, FindsTheNameInTheReportAndHonoursStop)
{
    // "ip address show" heads each adapter's block with "<index>: <name>:".
    const NamespaceOutcome outcome =
        Run(TwoAddressesAndGateway(), [] {
            const std::string key = "\n" + std::to_string(if_nametoindex("qv0")) + ": ";
            const char* match = "inet 10.77.0.3/";
            return CallResult(match, key.c_str(), nullptr) +
                   CallResult(match, key.c_str(), "not in any report") +
                   CallResult(match, key.c_str(), "10.77.0.1") +
                   CallResult("not in any report", key.c_str(), nullptr);
        });
    std::istringstream results(outcome.payload);
    std::string line;
    std::getline(results, line);
    EXPECT_EQ(line.rfind("0 qv0@if", 0), 0u) << line;  // a veth shows its peer's index
    std::getline(results, line);
    EXPECT_EQ(line.rfind("0 qv0@if", 0), 0u) << line;
    std::getline(results, line);
    EXPECT_EQ(line, "0 untouched");
    std::getline(results, line);
    EXPECT_EQ(line, "-1 untouched");

    const std::string report = ReportText();
    EXPECT_NE(report.find("inet 10.77.0.2/24"), std::string::npos) << report;
    EXPECT_NE(report.find("default via 10.77.0.1 dev qv0"), std::string::npos) << report;
}

TEST(GetLanAdapterNameArguments, MissingMatchKeyOrOutGivesMinusOne)
{
    char out[64] = "untouched";
    EXPECT_EQ(GetLanAdapterName(nullptr, "k", out, nullptr), -1);
    EXPECT_EQ(GetLanAdapterName("m", nullptr, out, nullptr), -1);
    EXPECT_EQ(GetLanAdapterName("m", "k", nullptr, nullptr), -1);
    EXPECT_STREQ(out, "untouched");
}

}  // namespace
