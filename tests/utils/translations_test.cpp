/*
 * Checks the interface texts from two sides: the shipped locale files must agree with each other
 * and with the keys the source code uses, and the Translations singleton must choose, fall back
 * and switch as expected. For the first part the sources are scanned with regular expressions, and
 * each key found is looked up in the English file. For the second part tests load small catalogues
 * of their own or watch a live window. The singleton is shared by the tests, so the fixture
 * restores its store, catalogue and language afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/quickwindow.h"
#include "utils/messenger.h"
#include "utils/translations.h"

namespace {

// Both folders are reached from the fixtures folder, so the checks read the source tree itself and
// not copies made by the build.
const QString kSources = QStringLiteral(VELMORA_FIXTURES_DIR "/../../src/app");
const QString kLocales = QStringLiteral(VELMORA_FIXTURES_DIR "/../../assets/locales");

// A missing file and broken JSON both give an empty object, so callers must check for emptiness
// before comparing anything.
QJsonObject readLocale(const QString &folder, const QString &code) {
    QFile file(QDir(folder).filePath(code + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(file.readAll(), &error);
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

// Collects each quoted text of an expression, so a choice such as `on ? "key_added" :
// "key_removed"` yields both keys.
QStringList literals(const QString &text) {
    static const QRegularExpression literal(QStringLiteral("\"([^\"]*)\""));
    QStringList found;
    for (auto it = literal.globalMatch(text); it.hasNext();) found << it.next().captured(1);
    return found;
}

// The object block `{ ... }` of QML around position `at`.
QString enclosingBlock(const QString &qml, qsizetype at) {
    // Walking left, a closing brace means a nested block to skip, and the first opening brace met
    // at depth 0 is the one that encloses `at`. The walk to the right mirrors this. The result
    // includes both braces, and is null if no block encloses the position.
    int depth = 0;
    qsizetype open = at;
    for (; open >= 0; --open) {
        if (qml[open] == QLatin1Char('}')) ++depth;
        if (qml[open] == QLatin1Char('{') && depth-- == 0) break;
    }
    // The first walk leaves the counter at -1 when it finds its brace, so it has to start from 0
    // again.
    depth = 0;
    qsizetype close = at;
    for (; close < qml.size(); ++close) {
        if (qml[close] == QLatin1Char('{')) ++depth;
        if (qml[close] == QLatin1Char('}') && depth-- == 0) break;
    }
    return open < 0 ? QString() : qml.mid(open, close - open + 1);
}

// Every interface-text key that the sources below `folder` pass, with where it was found:
// TEXT_KEY("...") in C++, and any literal given to a member named ...Key; in QML a literal given to a property named ...Key, to
// Translations.text(), or to `text:` / `title:` of an element whose `multilanguage` or
// `translate` is true; in both, the message of showSnackbar(kind, "...", true).
QMap<QString, QString> scanKeys(const QString &folder) {
    static const QRegularExpression cppKey(QStringLiteral("TEXT_KEY\\(\\s*\"([^\"]+)\"\\s*\\)"));
    static const QRegularExpression keyProperty(QStringLiteral("\\b\\w+Key\\s*:\\s*\"([^\"]*)\""));
    static const QRegularExpression textCall(QStringLiteral("Translations\\.text\\(\\s*\"([^\"]+)\""));
    // The message may stand bare or inside QStringLiteral. The final `true` is required, because
    // only then is the message a key and not finished text.
    static const QRegularExpression snackbar(QStringLiteral(
        "showSnackbar\\([^,]*,\\s*(?:QStringLiteral\\(\\s*)?\"([^\"]+)\"\\s*\\)?\\s*,\\s*true\\s*\\)"));
    // Takes the whole right-hand side up to the semicolon or line end; `literals` then picks the
    // keys out of it, however many there are.
    static const QRegularExpression keyMember(QStringLiteral("\\.\\w*Key\\s*=\\s*([^;\\n]*)"));
    static const QRegularExpression keyMode(QStringLiteral("\\b(multilanguage|translate)\\s*:\\s*true\\b"));
    // The multiline option lets ^ and $ match at each line, so a property counts only if it begins
    // its line.
    static const QRegularExpression keyLine(QStringLiteral("^\\s*(text|title)\\s*:(.*)$"),
                                            QRegularExpression::MultilineOption);
    QMap<QString, QString> keys;
    // Empty literals stand for "no key" and are dropped. A key found in several files keeps the
    // last one as its place, which is enough for a failure message.
    auto add = [&](const QString &key, const QString &where) {
        if (!key.isEmpty()) keys.insert(key, where);
    };
    QDirIterator it(folder, {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString name = QFileInfo(path).fileName();
        // These four forms are searched in C++ and QML alike; what follows depends on the kind of
        // file.
        for (const auto *pattern : {&cppKey, &keyProperty, &textCall, &snackbar}) {
            for (auto m = pattern->globalMatch(text); m.hasNext();) add(m.next().captured(1), name);
        }
        if (!path.endsWith(QLatin1String(".qml"))) {
            for (auto m = keyMember.globalMatch(text); m.hasNext();) {
                for (const QString &key : literals(m.next().captured(1))) add(key, name);
            }
            continue;
        }
        // A `text:` or `title:` is a key only if its own element switches translation on, so the
        // search starts at that switch and looks at the block around it.
        for (auto m = keyMode.globalMatch(text); m.hasNext();) {
            const QString block = enclosingBlock(text, m.next().capturedStart());
            // Only the block's own lines, not those of elements nested in it.
            QString own;
            // Skipping the first character drops the block's own opening brace, so its direct
            // content has depth 0. A nested opening brace raises the depth before the test and its
            // closing brace lowers it after, which keeps both braces and all between them out of
            // `own`.
            int depth = 0;
            for (const QChar c : block.mid(1)) {
                if (c == QLatin1Char('{')) ++depth;
                if (depth == 0) own += c;
                if (c == QLatin1Char('}')) --depth;
            }
            for (auto line = keyLine.globalMatch(own); line.hasNext();) {
                for (const QString &key : literals(line.next().captured(2))) add(key, name);
            }
        }
    }
    return keys;
}

// QJsonObject returns its keys sorted, so the order inside the files does not matter, only the
// set. The order of the supported languages does count, with English first.
TEST(InterfaceTexts, EveryLanguageHoldsExactlyTheEnglishKeysWithTexts) {
    const QJsonObject english = readLocale(kLocales, QStringLiteral("en"));
    ASSERT_FALSE(english.isEmpty());
    const QStringList languages{"en", "af", "ar", "de", "es", "fr", "gu", "hi", "id", "nl", "pt", "sq", "tr", "vi"};
    EXPECT_EQ(Translations::supportedLanguages(), languages);
    for (const QString &code : languages) {
        SCOPED_TRACE(code.toStdString());
        const QJsonObject texts = readLocale(kLocales, code);
        ASSERT_FALSE(texts.isEmpty()) << "missing or unreadable";
        EXPECT_EQ(texts.keys(), english.keys());
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            EXPECT_TRUE(it.value().isString() && !it.value().toString().trimmed().isEmpty())
                << it.key().toStdString();
        }
    }
}

// Guards the scanner itself: a pattern that stopped matching would silently shorten the list
// checked by the next test. The expected names are in alphabetical order because QMap sorts its
// keys.
TEST(InterfaceTexts, TheScanFindsKeysInEveryFormTheCodeUses) {
    const auto keys = scanKeys(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/keyscan"));
    EXPECT_EQ(keys.keys(), (QStringList{"another_missing_key", "goto_home", "key_added", "key_failed",
                                        "key_missing_from_english", "key_removed", "link_copied", "no_data",
                                        "setting", "snack_literal_key"}));
}

TEST(InterfaceTexts, EveryKeyTheCodePassesIsInEnglish) {
    const QJsonObject english = readLocale(kLocales, QStringLiteral("en"));
    const auto keys = scanKeys(kSources);
    // An empty scan, say from a wrong folder, would let the loop below pass without checking
    // anything.
    ASSERT_TRUE(keys.contains(QStringLiteral("link_copied")));  // the scan reached the sources
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        EXPECT_TRUE(english.contains(it.key()))
            << it.key().toStdString() << " (" << it.value().toStdString() << ")";
    }
}

class CatalogueTest : public ::testing::Test {
protected:
    // The store callbacks may capture locals of a test body that has already ended, so they are
    // removed first; `setLanguage` would otherwise write through them.
    void TearDown() override {
        Translations::instance().setStore({}, {});
        // The build's catalogue again for the next test, which may share this process.
        Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
        Translations::instance().load(Assets::localesFolder());
        Translations::instance().setLanguage(QStringLiteral("en"));
    }
};

TEST_F(CatalogueTest, MissingTextsFallBackToEnglishAndTheChoiceIsKept) {
    QTemporaryDir dir;
    auto write = [&](const char *name, const QByteArray &json) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    };
    // The German file has one real and one empty text, and the French one is not JSON at all,
    // which gives one case for each fallback checked below.
    write("en.json", R"({"greeting": "Hello", "bye": "Goodbye"})");
    write("de.json", R"({"greeting": "Hallo", "bye": ""})");
    write("fr.json", "{ not json");
    Translations &t = Translations::instance();
    ASSERT_TRUE(t.load(dir.path()));

    QString stored = QStringLiteral("de");
    t.setStore([&] { return stored; }, [&](const QString &code) { stored = code; });
    t.selectStartLanguage();
    EXPECT_EQ(t.language(), QStringLiteral("de"));
    EXPECT_EQ(t.text(QStringLiteral("greeting")), QStringLiteral("Hallo"));
    EXPECT_EQ(t.text(QStringLiteral("bye")), QStringLiteral("Goodbye"));     // empty: English
    EXPECT_EQ(t.text(QStringLiteral("nothing")), QStringLiteral("nothing")); // unknown: the key

    // The language still changes to French and the choice is stored, although none of its texts
    // can be read. An unknown code, by contrast, changes neither.
    t.setLanguage(QStringLiteral("fr"));  // an unreadable file: English throughout
    EXPECT_EQ(t.text(QStringLiteral("greeting")), QStringLiteral("Hello"));
    EXPECT_EQ(stored, QStringLiteral("fr"));
    t.setLanguage(QStringLiteral("xx"));  // not a language of the catalogue
    EXPECT_EQ(t.language(), QStringLiteral("fr"));
    EXPECT_EQ(stored, QStringLiteral("fr"));

    QTemporaryDir empty;
    EXPECT_FALSE(t.load(empty.path()));  // no English: the catalogue stays as it was
    EXPECT_EQ(t.text(QStringLiteral("greeting")), QStringLiteral("Hello"));
}

// The same snackbar item is read after each switch without showing the message again, so the new
// text can only come from the live update. Mirroring must be off in German and on in Arabic.
TEST_F(CatalogueTest, ALanguageSwitchRetranslatesTheLiveWindowAndArabicRunsRightToLeft) {
    testsupport::QuickWindow window;
    QQuickItem *root = window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml")));
    ASSERT_NE(root, nullptr);
    // The last argument marks the message as a key, which is why "Watch Now" appears and not
    // "watch_now".
    Messenger::instance().showSnackbar(QString(), QStringLiteral("watch_now"), true);
    auto *text = window.find(QStringLiteral("snackBarText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("shownText").toString(), QStringLiteral("Watch Now"));

    Translations::instance().setLanguage(QStringLiteral("de"));
    EXPECT_EQ(text->property("shownText").toString(), QStringLiteral("Jetzt ansehen"));
    // LayoutMirroring is an attached property, so the root's QML context is needed to resolve its
    // name.
    EXPECT_FALSE(QQmlProperty::read(root, QStringLiteral("LayoutMirroring.enabled"),
                                    qmlContext(root)).toBool());

    Translations::instance().setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(text->property("shownText").toString(), QStringLiteral("شاهد الآن"));
    EXPECT_TRUE(QQmlProperty::read(root, QStringLiteral("LayoutMirroring.enabled"),
                                   qmlContext(root)).toBool());
    // The messenger is a singleton too, so its message is cleared before the next test.
    Messenger::instance().clear();
}

}  // namespace
