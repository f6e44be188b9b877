#pragma once

#include "platform/Process.h"
#include "toolchain/CompilerLanguage.h"
#include "toolchain/Message.h"
#include "toolchain/Samples.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolchain {

class MessagePane;
class PagesHost;
class TSampleView;
class ToolchainHost;

// Checking the compiled main page against its samples: the program runs once on each sample of
// its samples folder without a terminal, each within the time, heap and output limits, and each
// verdict comes into the pane as a message, the program's exception lines under it. The first
// wrong output is shown beside the expected one.
class SampleCheck
{
public:
    // `runningChanged`: called when the samples start and stop running.
    SampleCheck(PagesHost &pages,
                ToolchainHost &host,
                MessagePane &pane,
                std::function<void()> runningChanged);
    ~SampleCheck();
    SampleCheck(const SampleCheck &) = delete;
    SampleCheck &operator=(const SampleCheck &) = delete;

    // Runs the program on each sample of the main page's samples folder, java speaking
    // `language`; the pane says so when there are none.
    void Check(CompilerLanguage language);
    // Ends the program running on a sample; no sample after it is run.
    void Stop();
    // True while the samples are being run.
    bool Running() const { return m_running; }
    // Shows the outputs of the checked sample numbered `index` (a message's `sample`).
    void ShowSampleOutput(int index);
    // The view of expected and actual output; none before the first wrong output.
    TSampleView *sampleView() { return m_sampleView.get(); }

    int HeapLimit() const { return m_heapMegabytes; }
    void SetHeapLimit(int megabytes);
    int TimeLimit() const { return m_limits.milliseconds; }
    void SetTimeLimit(int milliseconds);
    void SetOutputLimit(std::size_t bytes) { m_limits.outputBytes = bytes; }

private:
    void RunSamples(const std::vector<Sample> &samples, CompilerLanguage language);

    PagesHost &m_pages;
    ToolchainHost &m_host;
    MessagePane &m_pane;
    std::function<void()> m_runningChanged;

    // What one sample's run gave, for its view.
    struct SampleOutcome
    {
        Sample sample;
        OutputExcerpt expected;
        OutputExcerpt actual;
        Difference difference;
    };
    std::vector<SampleOutcome> m_outcomes;
    platform::process::RunLimits m_limits;
    int m_heapMegabytes = 256;
    platform::process::ProcessIds m_program; // the program running on a sample
    bool m_running = false;
    bool m_stopped = false;
    std::unique_ptr<TSampleView> m_sampleView;
};

} // namespace toolchain
