/*
 * Checks that the start language is English as long as no choice is stored, even on a German
 * system, and that a stored choice wins. A scoped helper swaps the locale variables of the
 * process, while the test supplies a small catalogue and a store held in a local variable.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "utils/assets.h"
#include "utils/translations.h"

namespace {

// A German desktop: the system locale as the process sees it.
class GermanDesktop {
public:
    // The old values are read in the initializer list, before `set` overwrites them; the
    // destructor puts them back.
    GermanDesktop() : m_lcAll(qgetenv("LC_ALL")), m_lang(qgetenv("LANG")) { set("de_DE.UTF-8", "de_DE.UTF-8"); }
    ~GermanDesktop() { set(m_lcAll, m_lang); }

private:
    static void set(const QByteArray &lcAll, const QByteArray &lang) {
        qputenv("LC_ALL", lcAll);
        qputenv("LANG", lang);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
    QByteArray m_lcAll, m_lang;
};

}  // namespace

TEST(StartLanguage, EnglishUntilTheViewerChoosesOneWhateverTheDesktopSpeaks) {
    QTemporaryDir dir;
    for (const char *code : {"en", "de"}) {
        QFile f(dir.filePath(QLatin1String(code) + QStringLiteral(".json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"greeting": "Hello"})");
    }
    Translations &t = Translations::instance();
    ASSERT_TRUE(t.load(dir.path()));
    QString stored;
    t.setStore([&] { return stored; }, [&](const QString &code) { stored = code; });
    {
        GermanDesktop desktop;
        t.selectStartLanguage();
        EXPECT_EQ(t.language(), QStringLiteral("en")) << "system locale " << QLocale::system().name().toStdString();
        stored = QStringLiteral("de");
        t.selectStartLanguage();
        EXPECT_EQ(t.language(), QStringLiteral("de"));
    }
    // The store callbacks refer to the local `stored`, so they are removed before the real
    // catalogue and English are restored.
    t.setStore({}, {});
    t.load(Assets::localesFolder());
    t.setLanguage(QStringLiteral("en"));
}
