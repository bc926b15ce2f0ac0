#pragma once
#include <QList>

#include "platform/urllauncher.h"

namespace platform {

// Test stand-in: remembers what it was asked to open.
class FakeUrlLauncher : public UrlLauncher {
public:
    QList<QUrl> opened;
    bool succeed = true;

protected:
    bool open(const QUrl &url) override {
        opened.append(url);
        return succeed;
    }
};

}  // namespace platform
