#pragma once
#include "NamespaceRun.h"

#include <gtest/gtest.h>

// Tests that run the library inside a fresh network namespace; skipped with a
// message where such namespaces cannot be made.
class NamespaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const NamespaceOutcome probe = RunInNamespace({}, [] { return std::string(); });
        if (probe.state == NamespaceOutcome::State::Unavailable)
            GTEST_SKIP() << "network namespaces with veth pairs cannot be made here: "
                         << probe.detail;
    }

    // qv0 with 10.77.0.2/24, 10.77.0.3/24 and the default gateway 10.77.0.1.
    static std::vector<IpArguments> TwoAddressesAndGateway()
    {
        return {{"address", "add", "10.77.0.2/24", "dev", "qv0"},
                {"address", "add", "10.77.0.3/24", "dev", "qv0"},
                {"route", "add", "default", "via", "10.77.0.1", "dev", "qv0"}};
    }

    static NamespaceOutcome Run(const std::vector<IpArguments>& setup,
                                const std::function<std::string()>& code)
    {
        NamespaceOutcome outcome = RunInNamespace(setup, code);
        EXPECT_EQ(outcome.state, NamespaceOutcome::State::Ran) << outcome.detail;
        return outcome;
    }
};
