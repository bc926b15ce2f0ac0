#pragma once
// Links to a title (the share routine's https link of the service's own host, or
// velmora://open/<page>/<vt>/<typeId>/<id>[/<sub>]): each opens that title's page on the root
// navigator as soon as the main frame is in place: at once in a running window; a link that
// started the program waits for the splash to hand over, at most 7 seconds.
//
// An address of the browser layout ("/sections/3/1", the text a second start was given with
// --initial-route) opens its page as a fresh start at that address would: in the browser layout
// through the router (an address it cannot build shows the error page with the reason); in the
// desktop layout only the addresses of titles open, the others show why they cannot.
//
// Each text is read once into a LinkRequest, which the handling follows and which tells whoever
// handed the text over what became of it: refused at once with the reason, or, for a title,
// once the backend has said whether it has that title for this viewer.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

#include "navigation/detailsroute.h"
#include "platform/applinks.h"
#include "provider/detailholder.h"

struct LinkPath {
    QString pageWord;       // the share dialog's page word: "details", "clips" or "episodes"
    qint64 videoType = 0;
    qint64 typeId = 0;
    qint64 videoId = 0;
    qint64 subVideoType = 0;  // 0 when the path has four segments

    bool operator==(const LinkPath &) const = default;
};

// The path's segments read strictly: at least four, the second to the fifth whole decimal
// numbers within 64 bits; segments after the fifth are ignored. Absent for anything else.
std::optional<LinkPath> parseLinkPath(const QString &link);

// What one link or address asks this window to open.
struct LinkRequest {
    // Why nothing opens; empty when something does.
    QString refusal;
    // What the refusal is about, for the page that says it: "title" when the text names a title
    // there is none of, empty when it names no page.
    QString refusalKind;
    // What of the text was not read (its query, its fragment), for whoever handed it over.
    QString note;
    // The browser layout's address to go to...
    std::optional<QString> location;
    // ...or the page pushed on top of the others (the desktop layout; short clips in both).
    std::optional<Utils::DetailsRoute> route;
    // The title whose detail read tells whether the page has anything to show, and which
    // holder reads it.
    std::optional<DetailHolder::Ids> title;
    Utils::DetailsRoute::Holder titleHolder = Utils::DetailsRoute::Holder::VideoDetails;

    bool opens() const { return refusal.isEmpty(); }
};

// Follows the links of the platform's link service for as long as it lives.
class DeepLinks : public QObject {
    Q_OBJECT
public:
    // The longest wait for the main frame.
    static constexpr std::chrono::seconds kOpenDelay{7};
    // How long, from the moment its page is open, whoever handed a title over waits at most to
    // hear whether the backend has it; the page stays open either way and says so itself.
    static constexpr std::chrono::seconds kAnswerWithin{10};

    // Reads `text` (a link, or an address starting with "/") for this window's layout.
    static LinkRequest read(const QString &text);
    // Why `text` cannot open in this window by its form alone; empty when it can.
    static QString refusal(const QString &text) { return read(text).refusal; }
    static bool isAddress(const QString &text) { return text.startsWith(QLatin1Char('/')); }

    explicit DeepLinks(QObject *parent = nullptr);
    // Subscribes, and handles the links that came before.
    void listen();
    // One link: the download boxes, the main frame, then the title's page on top of the others
    // (or, refused, the page that says why); `ticket` is told what became of it.
    QCoro::Task<> handle(QString link, platform::AppLinks::Ticket ticket = 0);

signals:
    // A link is about to open a video's page (its usage event is sent by whoever follows the
    // links, so this class needs nothing of the start-up).
    void videoOpened();

private:
    // Until the splash has handed over to the main frame, at most kOpenDelay.
    static QCoro::Task<> mainFrameInPlace();
};
