#pragma once
#include "platform/clipboard.h"

namespace platform {

// The desktop clipboard.
class LinuxClipboard : public Clipboard {
public:
    void setText(const QString &text) override;
    QString text() override;
};

}  // namespace platform
