/*
 * Checks how GetLanAdapterName finds an adapter's name in the report it writes to ipcf.in beside
 * the test program. The calls run in a namespace child, but the report lies outside the child's
 * temporary folder, so the parent can still read it after the child has ended and TearDown has to
 * remove it. Keys that hold qv0's index are built inside the child, the only place where that
 * adapter exists.
 */
#include "AllocationFailure.h"
#include "NamespaceTest.h"
#include "SyscallRefusal.h"

#include "adaptercfg/AdapterCfg.h"

#include <net/if.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Finds the report through the running executable and not the current folder, because the child
// changes its folder. A forked child is the same executable, so these helpers give the same paths
// on both sides.
class GetLanAdapterNameTest : public NamespaceTest {
protected:
    // The report and any temporary file left by a failed test.
    void TearDown() override
    {
        // remove returns false for a file that does not exist, so a test that made no report
        // passes through here as well.
        std::filesystem::remove(ReportPath());
        for (const std::filesystem::path& file : TemporaryFiles())
            std::filesystem::remove(file);
    }

    // ipcf.in beside this test program.
    static std::filesystem::path ReportPath()
    {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ipcf.in";
    }

    static std::string ReportText() { return FileText(ReportPath()); }

    static std::string FileText(const std::filesystem::path& path)
    {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The temporary files beside the report ("ipcf.in.<suffix>").
    static std::vector<std::filesystem::path> TemporaryFiles()
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(ReportPath().parent_path())) {
            // rfind with position 0 compares only the beginning of the name. The report itself,
            // "ipcf.in", lacks the last dot and is not listed.
            if (entry.path().filename().string().rfind("ipcf.in.", 0) == 0)
                files.push_back(entry.path());
        }
        return files;
    }

    static std::string LeftoverFiles()
    {
        std::string names;
        for (const std::filesystem::path& file : TemporaryFiles())
            names += file.filename().string() + " ";
        return names;
    }

    // The key in front of qv0's name in its heading line "<index>: qv0: <...".
    static std::string HeadingKey() { return "\n" + std::to_string(if_nametoindex("qv0")) + ": "; }
};

// One line per call: the result and out.
std::string CallResult(const char* match, const char* key, const char* stop)
{
    // The preset text shows whether the call wrote to out; a call that finds no name must leave it
    // as it is.
    char out[64] = "untouched";
    const int result = GetLanAdapterName(match, key, out, stop);
    return std::to_string(result) + " " + out + "\n";
}

TEST_F(GetLanAdapterNameTest, FindsTheNameInTheReportAndHonoursStop)
{
    // "ip address show" heads each adapter's block with "<index>: <name>:".
    const NamespaceOutcome outcome =
        Run(TwoAddressesAndGateway(), [] {
            const std::string key = HeadingKey();
            const char* match = "inet 10.77.0.3/";
            // The lines are joined in this order: the name is found; a stop text absent from the
            // report changes nothing; a stop text that is present, here the gateway's address,
            // gives 0 but no name; a match that is absent gives -1; and so does a key that is not
            // followed by a name.
            return CallResult(match, key.c_str(), nullptr) +
                   CallResult(match, key.c_str(), "not in any report") +
                   CallResult(match, key.c_str(), "10.77.0.1") +
                   CallResult("not in any report", key.c_str(), nullptr) +
                   CallResult(match, "inet ", nullptr);  // up to the next ":", lines away
        });
    // A veth's heading shows "qv0@if<peer index>"; the name goes without it.
    EXPECT_EQ(outcome.payload, "0 qv0\n0 qv0\n0 untouched\n-1 untouched\n-1 untouched\n");

    const std::string report = ReportText();
    EXPECT_NE(report.find("inet 10.77.0.2/24"), std::string::npos) << report;
    EXPECT_NE(report.find("default via 10.77.0.1 dev qv0"), std::string::npos) << report;
}

TEST_F(GetLanAdapterNameTest, ReplacesTheReportFileItselfWithTheOutputOfTheSystemsIpTool)
{
    // ipcf.in is a link to another file; an "ip" that makes up a report comes first in PATH.
    const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [] {
        std::ofstream("other") << "kept";
        std::filesystem::create_symlink(std::filesystem::absolute("other"), ReportPath());
        std::filesystem::create_directory("bin");
        std::ofstream("bin/ip") << "#!/bin/sh\necho '9: made@up: <' \n";
        chmod("bin/ip", 0700);
        setenv("PATH", (std::filesystem::absolute("bin").string() + ":/usr/sbin:/usr/bin").c_str(), 1);
        const std::string result = CallResult("inet 10.77.0.2/", HeadingKey().c_str(), nullptr);
        // Writing through the link would overwrite "kept" and leave the link in place. "kept" and
        // "file" together show that the link itself was replaced.
        return result + FileText("other") + "\n" +
               (std::filesystem::is_symlink(ReportPath()) ? "link" : "file");
    });
    EXPECT_EQ(outcome.payload, "0 qv0\nkept\nfile");
    const std::string report = ReportText();
    EXPECT_NE(report.find("inet 10.77.0.2/24"), std::string::npos) << report;
    EXPECT_EQ(report.find("made@up"), std::string::npos) << report;
    EXPECT_EQ(LeftoverFiles(), "");
}

TEST_F(GetLanAdapterNameTest, AReportThatCannotBeMadeGivesMinusOneInsteadOfSearchingTheOldOne)
{
    const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [] {
        // The old report holds both the match and the key, so a search of it would show up as a
        // found name instead of -1.
        std::ofstream(ReportPath()) << "\n2: old: <>\n    inet 10.77.0.2/24\n";
        RefuseProgramStarts();
        return CallResult("inet 10.77.0.2/", "\n2: ", nullptr);
    });
    EXPECT_EQ(outcome.payload, "-1 untouched\n");
    EXPECT_EQ(ReportText(), "\n2: old: <>\n    inet 10.77.0.2/24\n");
    EXPECT_EQ(LeftoverFiles(), "");
}

// The iterator's own descriptor is counted as well, but in each count alike, so two counts can
// still be compared.
std::size_t OpenFileCount()
{
    const std::filesystem::directory_iterator files("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(files), end(files)));
}

// Each allocation of one call fails in turn: the call gives -1 and leaves
// neither an open file nor a temporary file behind.
TEST_F(GetLanAdapterNameTest, AnAllocationFailureLeavesNothingBehind)
{
    const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [] {
        const std::string key = HeadingKey();
        std::string faults;
        bool failed = true;
        // Fails allocation 1, then 2 and so on, until a call ends before its planned failure is
        // reached. That last round has to give "0 qv0", so the loop covers the call's allocations
        // without knowing their number.
        for (long failing = 1; failed; ++failing) {
            const std::size_t openFiles = OpenFileCount();
            char out[16] = "untouched";
            FailAllocation(failing);
            const int result = GetLanAdapterName("inet 10.77.0.3/", key.c_str(), out, nullptr);
            // Read before FailAllocation(0), which clears the flag. The plan is then called off
            // before the strings below are built, as otherwise their allocations could be the ones
            // to throw.
            failed = AllocationFailed();
            FailAllocation(0);
            const std::string outcome = std::to_string(result) + " " + out;
            if (outcome != (failed ? "-1 untouched" : "0 qv0") || OpenFileCount() != openFiles ||
                !LeftoverFiles().empty())
                faults += "allocation " + std::to_string(failing) + ": " + outcome + ", " +
                          std::to_string(OpenFileCount() - openFiles) + " more open files, " +
                          "left over: " + LeftoverFiles() + "\n";
        }
        return faults;
    });
    EXPECT_EQ(outcome.payload, "");
}

// Uses no fixture, so it makes no namespace and is not skipped where namespaces cannot be made.
TEST(GetLanAdapterNameArguments, MissingMatchKeyOrOutGivesMinusOne)
{
    char out[64] = "untouched";
    EXPECT_EQ(GetLanAdapterName(nullptr, "k", out, nullptr), -1);
    EXPECT_EQ(GetLanAdapterName("m", nullptr, out, nullptr), -1);
    EXPECT_EQ(GetLanAdapterName("m", "k", nullptr, nullptr), -1);
    EXPECT_STREQ(out, "untouched");
}

}  // namespace
