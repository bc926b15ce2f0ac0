#include <gtest/gtest.h>

#include "routerflags.h"

namespace {
struct FlagCase {
    QStringList in;
    bool router;
    QString initial;
    QStringList left;  // what link handling still sees
};

TEST(RouterFlags, AreTakenOutBeforeLinkHandling) {
    const QList<FlagCase> cases{
        {{}, false, {}, {}},
        {{QStringLiteral("--router")}, true, {}, {}},
        {{QStringLiteral("velmora://open/a"), QStringLiteral("--router"),
          QStringLiteral("--initial-route=/details/2/7/15")},
         true, QStringLiteral("/details/2/7/15"), {QStringLiteral("velmora://open/a")}},
        {{QStringLiteral("--initial-route=")}, false, {}, {}},
        // A look-alike is no flag.
        {{QStringLiteral("--routerx"), QStringLiteral("-router")}, false, {},
         {QStringLiteral("--routerx"), QStringLiteral("-router")}},
    };
    for (const FlagCase &c : cases) {
        QStringList arguments = c.in;
        const RouterFlags flags = RouterFlags::take(arguments);
        EXPECT_EQ(flags.router, c.router) << c.in.join(' ').toStdString();
        EXPECT_EQ(flags.initialRoute, c.initial) << c.in.join(' ').toStdString();
        EXPECT_EQ(arguments, c.left) << c.in.join(' ').toStdString();
    }
}
}  // namespace
