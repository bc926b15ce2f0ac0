#pragma once
// Links to a title (the share routine's, or velmora://open/<page>/<vt>/<typeId>/<id>[/<sub>]):
// each opens that title's page on the root navigator, 7 seconds after it arrived, so that a link
// that started the program finds the main frame in place. Only the link's path counts.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

struct LinkPath {
    QString pageWord;       // the share dialog's page word; only logged
    qint64 videoType = 0;
    qint64 typeId = 0;
    qint64 videoId = 0;
    qint64 subVideoType = 0;  // 0 when the path has four segments

    bool operator==(const LinkPath &) const = default;
};

// The path's segments read strictly: at least four, the second to the fifth whole decimal
// numbers within 64 bits; segments after the fifth are ignored. Absent for anything else.
std::optional<LinkPath> parseLinkPath(const QString &link);

// Follows the links of the platform's link service for as long as it lives.
class DeepLinks : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kOpenDelay{7};

    explicit DeepLinks(QObject *parent = nullptr);
    // Subscribes, and handles the links that came before.
    void listen();
    // One link: the download boxes, the wait, then the title's page on top of the others.
    QCoro::Task<> handle(QString link);
};
