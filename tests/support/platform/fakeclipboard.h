#pragma once
#include "platform/clipboard.h"

namespace platform {

// Test stand-in: a clipboard of its own.
class FakeClipboard : public Clipboard {
public:
    void setText(const QString &text) override { m_text = text; }
    QString text() override { return m_text; }

private:
    QString m_text;
};

}  // namespace platform
