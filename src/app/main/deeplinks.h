#pragma once
// Links to a title (the share routine's, or velmora://open/<page>/<vt>/<typeId>/<id>[/<sub>]):
// each opens that title's page on the root navigator as soon as the main frame is in place: at
// once in a running window; a link that started the program waits for the splash to hand over,
// at most 7 seconds. Only the link's path counts.
//
// An address of the browser layout ("/sections/3/1", the text a second start was given with
// --initial-route) opens its page as a fresh start at that address would: in the browser layout
// through the router (an address it cannot build shows the error page with the reason); in the
// desktop layout only the addresses of titles open, the others show why they cannot.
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
    // The longest wait for the main frame.
    static constexpr std::chrono::seconds kOpenDelay{7};

    // Whether `text` (a link, or an address starting with "/") opens a page in this window:
    // the empty text when it does, otherwise the reason, for the one who handed it over.
    static QString refusal(const QString &text);
    static bool isAddress(const QString &text) { return text.startsWith(QLatin1Char('/')); }

    explicit DeepLinks(QObject *parent = nullptr);
    // Subscribes, and handles the links that came before.
    void listen();
    // One link: the download boxes, the main frame, then the title's page on top of the others.
    QCoro::Task<> handle(QString link);

signals:
    // A link is about to open a video's page (its usage event is sent by whoever follows the
    // links, so this class needs nothing of the start-up).
    void videoOpened();

private:
    // Until the splash has handed over to the main frame, at most kOpenDelay.
    static QCoro::Task<> mainFrameInPlace();
    QCoro::Task<> openAddress(QString address);
};
