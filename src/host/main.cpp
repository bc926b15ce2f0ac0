#include <QGuiApplication>
#include <QDebug>
#include <QHash>
#include <QIcon>

#include "buildconfig.h"
#include "commandline.h"
#include "core/apppaths.h"
#include "hostwindow.h"
#include "main/approot.h"
#include "platform/applinks.h"
#include "platform/platformservices.h"
#include "platform/sessionbus.h"
#include "routerflags.h"
#include "routes/webrouter.h"
#include "singleinstance.h"
#include "usage.h"
#include "utils/assets.h"
#include "webservice/networkthreads.h"
#include "webview/webengine.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <optional>

// In a sanitized build: the web engine's own code (not ours) frees some objects through a base
// without a virtual destructor, which AddressSanitizer reports as a type mismatch when a web view
// closes; every other check stays on. Unused in a normal build.
extern "C" const char *__asan_default_options() { return "new_delete_type_mismatch=0"; }

int main(int argc, char *argv[]) {
    // Whatever the client writes (store, pictures, downloads, caches) is the user's alone.
    ::umask(077);
    // A run with its own home writes nothing outside it, Qt's and the libraries' caches included.
    core::AppPaths::confineToHome();
    // Nor does a session without D-Bus get a bus daemon of the client's that outlives it.
    platform::keepFromLaunchingASessionBus();
    // Both media backends are installed; Qt 6.4's FFmpeg one fails without an audio device and
    // reports no duration for HLS streams.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // The in-app web views need the process set up before any application object exists.
    webview::prepareBeforeApplication();
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));

    // A link opened while the client runs goes to the running one.
    QStringList arguments = CommandLine::argsUtf8(argc, argv);
    // Asked for or mistyped: the usage, before anything needs a display.
    if (Usage::wantsHelp(arguments)) {
        std::fputs(Usage::text().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // The browser-layout flags are the host's own; they never reach link handling.
    const RouterFlags routerFlags = RouterFlags::take(arguments);
    if (const auto unknown = Usage::unknownArgument(arguments)) {
        std::fprintf(stderr, "Velmora: unknown option or argument \"%s\"\n\n%s", unknown->toLocal8Bit().constData(),
                     Usage::text().toLocal8Bit().constData());
        return 2;
    }
    const QStringList links = SingleInstance::linksIn(arguments);
    std::optional<SingleInstance> instance;
    {
        // A start that only hands its links over needs neither a display nor a window: it asks
        // the running client before either is set up.
        QCoreApplication probe(argc, argv);
        instance.emplace(core::AppPaths::data());
        // A running client keeps its layout; the address of a second start goes to it as it is
        // and opens there as a fresh start at that address would.
        QStringList forwarded = links;
        const bool address = routerFlags.initialRoute.startsWith(QLatin1Char('/'));
        if (address) forwarded << routerFlags.initialRoute;
        // A start with --router also asks whether the running window has that layout.
        QStringList sent = forwarded;
        if (routerFlags.router) sent << QString::fromLatin1(SingleInstance::kRouterQuestion);
        const SingleInstance::Claim claim = instance->claim(sent);
        if (claim.kind == SingleInstance::Claim::NoAnswer) {
            qWarning().noquote() << "Velmora is already starting with this data folder but its window did not answer;"
                                    " nothing was opened. Try again in a moment.";
            return 1;
        }
        if (claim.kind == SingleInstance::Claim::Forwarded) {
            const QList<SingleInstance::Answer> &answers = claim.answers;
            bool refused = false, unconfirmed = false;
            if (!routerFlags.initialRoute.isEmpty() && !address) {
                refused = true;
                qWarning().noquote() << "Velmora is already running and cannot open" << routerFlags.initialRoute.left(200)
                                            + ": an address starts with \"/\".";
            }
            QStringList notes;
            for (qsizetype i = 0; i < forwarded.size(); ++i) {
                const SingleInstance::Answer &answer = answers.at(i);
                const QString given = forwarded[i].left(200);
                switch (answer.kind) {
                case SingleInstance::Answer::Opened:
                    if (!answer.words.isEmpty()) notes << given + ": " + answer.words;
                    break;
                case SingleInstance::Answer::Refused:
                    refused = true;
                    qWarning().noquote() << "Velmora is already running and cannot open" << given + ":" << answer.words;
                    break;
                case SingleInstance::Answer::Unconfirmed:
                    unconfirmed = true;
                    qWarning().noquote() << "Velmora is already running but cannot say whether it opened" << given + ":"
                                         << answer.words;
                    break;
                }
            }
            if (!refused && !unconfirmed && !forwarded.isEmpty())
                qWarning().noquote() << "Velmora is already running: its window opened what was given.";
            for (const QString &note : notes) qWarning().noquote() << "Velmora opened" << note;
            if (routerFlags.router && answers.value(forwarded.size()).kind == SingleInstance::Answer::Refused)
                qWarning().noquote() << "Velmora is already running:" << answers.value(forwarded.size()).words;
            // 2: something was refused; 1: something may not have opened; 0: all of it opened.
            return refused ? 2 : unconfirmed ? 1 : 0;
        }
    }

    // Declared before the application object: once that object has taken the network managers
    // with it, the process waits for their threads to leave before it exits.
    const NetworkThreads::GoneBeforeExit networkThreadsGone;
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationVersion(QString::fromUtf8(buildconfig::version));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    QGuiApplication::setWindowIcon(QIcon(Assets::path(QStringLiteral("assets/images/appicon.png"))));
    instance->listen();

    platform::PlatformServices::registerDesktopServices();
    // What the window makes of the links it was started with is said here, as a second start
    // would say it.
    auto given = std::make_shared<QHash<quint64, QString>>();
    platform::AppLinks &appLinks = platform::PlatformServices::appLinks();
    QObject::connect(&appLinks, &platform::AppLinks::linkSettled, &app,
                     [given](quint64 ticket, platform::AppLinks::Outcome outcome, const QString &words) {
                         const QString link = given->take(ticket);
                         if (link.isEmpty()) return;
                         if (outcome == platform::AppLinks::Outcome::Refused)
                             qWarning().noquote() << "Velmora cannot open" << link + ":" << words;
                         else if (outcome == platform::AppLinks::Outcome::Unconfirmed)
                             qWarning().noquote() << "Velmora cannot say whether it opened" << link + ":" << words;
                         else if (!words.isEmpty())
                             qWarning().noquote() << "Velmora opened" << link + ":" << words;
                     });
    QStringList opening = links;
    // Without --router the address opens as it would in a running window of this layout: a
    // title's opens, any other says why it cannot.
    if (!routerFlags.router && !routerFlags.initialRoute.isEmpty()) {
        if (routerFlags.initialRoute.startsWith(QLatin1Char('/')))
            opening << routerFlags.initialRoute;
        else
            qWarning().noquote() << "Velmora cannot open" << routerFlags.initialRoute.left(200)
                                        + ": an address starts with \"/\".";
    }
    for (const QString &link : opening) {
        const platform::AppLinks::Ticket ticket = appLinks.deliver(link);
        if (ticket != 0) given->insert(ticket, link.left(200));
    }
    if (const auto failure = app::prepareStartup()) {
        qCritical().noquote() << "start-up failed at step" << failure->step << "-" << failure->reason;
        return 1;
    }
    if (routerFlags.router) WebRouter::instance().enable(routerFlags.initialRoute);
    HostWindow window;
    if (!window.load()) return 1;
    window.show();
    return QGuiApplication::exec();
}
