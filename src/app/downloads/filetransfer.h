#pragma once
// Fetches one file of a download. The body goes to "<target>.part"; only a complete transfer
// (a 2xx status, and exactly the announced number of bytes when a length was announced) is
// flushed to disk and renamed over the target, so a target never holds half a file. Anything else
// removes the ".part" file and throws.
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <stdexcept>

#include "core/errors.h"

class QNetworkAccessManager;

namespace downloads {

// The file cannot be written where it goes: a full disk, a file-size limit, no right to write.
class DiskError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The address is not one a file is fetched from (not http or https, or no host).
class AddressError : public core::TransportError {
public:
    using core::TransportError::TransportError;
};

// Bytes received so far and the announced total, -1 when none was announced.
using TransferProgress = std::function<void(qint64 received, qint64 total)>;

class FileTransfer {
public:
    // A transfer that receives nothing for this long (on the app clock) is given up.
    static std::chrono::milliseconds idleLimit();
    static void setIdleLimit(std::chrono::milliseconds limit);

    // Throws AddressError for a refused address, core::TransportError for a network failure, an
    // error status, a short body or a stall, and DiskError when the file cannot be written.
    static QCoro::Task<> fetch(QUrl source, QString target, TransferProgress progress = {});

    // Ends every running transfer as failed (the application is closing).
    static void abortAll();

private:
    static QNetworkAccessManager &client();
};

}  // namespace downloads
