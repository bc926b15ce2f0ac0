#pragma once
#include "platform/share.h"

namespace platform {

// The desktop has no share sheet: the text goes to the clipboard and a snack bar says so.
class LinuxShare : public Share {
public:
    void share(const QString &text, const QString &subject = {}) override;
};

}  // namespace platform
