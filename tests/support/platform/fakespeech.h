#pragma once
#include "platform/speech.h"

namespace platform {

// Test stand-in: a recogniser the test speaks through.
class FakeSpeech : public Speech {
public:
    bool available = true;
    int listens = 0;
    int stops = 0;

    bool initialize() override { return available; }
    bool listen(ResultHandler onResult) override {
        if (!available) return false;
        ++listens;
        m_onResult = std::move(onResult);
        m_listening = true;
        return true;
    }
    void stop() override {
        ++stops;
        m_listening = false;
    }

    bool listening() const { return m_listening; }
    // A recognition result, as the recogniser reports it while it listens.
    void recognise(const QString &words) {
        if (m_listening && m_onResult) m_onResult(words);
    }

private:
    ResultHandler m_onResult;
    bool m_listening = false;
};

}  // namespace platform
