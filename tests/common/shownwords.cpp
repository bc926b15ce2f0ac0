/*
 * Checks the words on a live QML item tree against the JSON catalogues in the build's data folder.
 * One way in follows given object-name paths, switching the shared Translations instance from
 * language to language and comparing each item with its catalogue entry. The other takes the
 * language as it stands, gathers the visible label texts and looks them up among the English ones.
 * Both expect a root that is already built.
 */
#include "common/shownwords.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>

#include "common/testsupport.h"
#include "utils/translations.h"

namespace testsupport {

// An unreadable file, broken JSON and a missing key all come back as an empty string, so callers
// must take empty as no text.
QString catalogueText(const QString &language, const QString &key) {
    QFile file(QStringLiteral(VELMORA_BIN_DIR "/data/assets/locales/") + language + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(key).toString();
}

QString shownWord(QQuickItem *item, ShownWord::Read read) {
    switch (read) {
    case ShownWord::Placeholder:
        return item->property("placeholderText").toString();
    case ShownWord::ToolTip:
        // The attached tool tip is a plain QObject child and not a visual one, so childItems()
        // would miss it.
        for (QObject *child : item->children()) {
            if (QLatin1String(child->metaObject()->className()).contains(QLatin1String("ToolTipAttached")))
                return child->property("text").toString();
        }
        return {};
    case ShownWord::Text:
        break;
    }
    // An item that has a shownText property is judged by it even when it is empty; the others fall
    // back to text.
    const QVariant shown = item->property("shownText");
    return shown.isValid() ? shown.toString() : item->property("text").toString();
}

namespace {
QJsonObject catalogue(const QString &language) {
    // Kept for the whole process, failures included: a file that could not be opened stays an
    // empty object and is not tried again.
    static QHash<QString, QJsonObject> read;
    if (!read.contains(language)) {
        QFile file(QStringLiteral(VELMORA_BIN_DIR "/data/assets/locales/") + language + QStringLiteral(".json"));
        read.insert(language, file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject());
    }
    return read.value(language);
}

void collectShown(QQuickItem *item, const QStringList &data, QStringList &out) {
    // Skipping an item skips everything below it too, so naming a container in `data` covers its
    // labels.
    if (!item->isVisible() || data.contains(item->objectName())) return;
    if (item->objectName() == QLatin1String("myTextLabel")) {
        out << item->property("text").toString();
        return;
    }
    for (QQuickItem *child : item->childItems()) collectShown(child, data, out);
}

// Each name is searched at any depth under the previous match, so "a/b" may skip levels. Only the
// first "a" is tried: a "b" under a second one is not found.
QQuickItem *itemAt(QQuickItem *root, const char *path) {
    QQuickItem *item = root;
    for (const QString &name : QString::fromUtf8(path).split(QLatin1Char('/'))) {
        item = findItem(item, name);
        if (!item) return nullptr;
    }
    return item;
}
}  // namespace

QStringList englishLeftShown(QQuickItem *root, const QStringList &data) {
    static const QRegularExpression month(
        QStringLiteral("\\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\b"));
    static const QRegularExpression colon(QStringLiteral("\\s*:\\s*$"));
    const QString language = Translations::instance().language();
    const QJsonObject english = catalogue(QStringLiteral("en"));
    const QJsonObject current = catalogue(language);
    // Holds only English texts whose translation exists and differs. A word spelt alike in both
    // languages is therefore no finding, and with English as the current language the map stays
    // empty.
    QHash<QString, QString> keyOfEnglish;
    for (auto it = english.begin(); it != english.end(); ++it) {
        const QString theirs = current.value(it.key()).toString();
        if (!theirs.isEmpty() && theirs != it.value().toString()) keyOfEnglish.insert(it.value().toString(), it.key());
    }
    QStringList shown;
    collectShown(root, data, shown);
    QStringList left;
    for (const QString &text : shown) {
        // "Genre : " is looked up as "Genre", but reported as it was shown, followed by its key.
        const QString bare = QString(text).remove(colon).trimmed();
        if (keyOfEnglish.contains(bare)) left << text + QStringLiteral(" (") + keyOfEnglish.value(bare) + QLatin1Char(')');
        else if (language != QLatin1String("en") && text.contains(month)) left << text;
    }
    return left;
}

void expectShownWords(QQuickItem *root, const std::vector<ShownWord> &words, const QString &other,
                      const std::function<void()> &refresh) {
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // A failed ASSERT returns from the middle of the loops; the destructor restores English on
    // that way out as well.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } backToEnglish;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar"), other}) {
        SCOPED_TRACE(language.toStdString());
        Translations::instance().setLanguage(language);
        if (refresh) refresh();
        settle(20);
        for (const ShownWord &word : words) {
            SCOPED_TRACE(word.path);
            QQuickItem *item = itemAt(root, word.path);
            ASSERT_NE(item, nullptr);
            const QString &arg = word.arg;
            const QString seen = shownWord(item, word.read);
            QString english = QString::fromUtf8(word.english);
            if (!arg.isEmpty()) english = english.arg(arg);
            if (language == QLatin1String("en")) {
                EXPECT_EQ(seen.toStdString(), english.toStdString());
                continue;
            }
            // An empty entry ends the check here, since an item showing nothing would otherwise
            // equal it.
            QString expected = catalogueText(language, QLatin1String(word.key));
            ASSERT_FALSE(expected.isEmpty()) << word.key;
            if (!arg.isEmpty()) expected = expected.arg(arg);
            EXPECT_EQ(seen.toStdString(), expected.toStdString());
            // A catalogue entry left in English would pass the comparison above. Words spelt the
            // same in a tested language thus cannot be listed.
            EXPECT_NE(seen.toStdString(), english.toStdString());
            if (language == QLatin1String("ar")) {
                QString letters = seen;
                // The filled-in name may itself be in Latin letters, so it is taken out before the
                // Arabic text is searched for them.
                if (!arg.isEmpty()) letters.remove(arg);
                EXPECT_FALSE(letters.contains(latin)) << seen.toStdString();
            }
        }
    }
}

}  // namespace testsupport
