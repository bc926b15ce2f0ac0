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

class QNetworkAccessManager;

namespace downloads {

// Bytes received so far and the announced total, -1 when none was announced.
using TransferProgress = std::function<void(qint64 received, qint64 total)>;

class FileTransfer {
public:
    // A transfer that receives nothing for this long (on the app clock) is given up.
    static std::chrono::milliseconds idleLimit();
    static void setIdleLimit(std::chrono::milliseconds limit);

    // Throws core::TransportError for a refused address, a network failure, an error status, a
    // short body or a stall, and std::runtime_error when the file cannot be written (a full disk).
    static QCoro::Task<> fetch(QUrl source, QString target, TransferProgress progress = {});

    // Ends every running transfer as failed (the application is closing).
    static void abortAll();

private:
    static QNetworkAccessManager &client();
};

}  // namespace downloads
