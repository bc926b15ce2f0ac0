#include "common/shownwords.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>

#include "common/testsupport.h"
#include "utils/translations.h"

namespace testsupport {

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
        for (QObject *child : item->children()) {
            if (QLatin1String(child->metaObject()->className()).contains(QLatin1String("ToolTipAttached")))
                return child->property("text").toString();
        }
        return {};
    case ShownWord::Text:
        break;
    }
    const QVariant shown = item->property("shownText");
    return shown.isValid() ? shown.toString() : item->property("text").toString();
}

namespace {
QQuickItem *itemAt(QQuickItem *root, const char *path) {
    QQuickItem *item = root;
    for (const QString &name : QString::fromUtf8(path).split(QLatin1Char('/'))) {
        item = findItem(item, name);
        if (!item) return nullptr;
    }
    return item;
}
}  // namespace

void expectShownWords(QQuickItem *root, const std::vector<ShownWord> &words, const QString &other,
                      const std::function<void()> &refresh) {
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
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
            QString expected = catalogueText(language, QLatin1String(word.key));
            ASSERT_FALSE(expected.isEmpty()) << word.key;
            if (!arg.isEmpty()) expected = expected.arg(arg);
            EXPECT_EQ(seen.toStdString(), expected.toStdString());
            EXPECT_NE(seen.toStdString(), english.toStdString());
            if (language == QLatin1String("ar")) {
                QString letters = seen;
                if (!arg.isEmpty()) letters.remove(arg);
                EXPECT_FALSE(letters.contains(latin)) << seen.toStdString();
            }
        }
    }
}

}  // namespace testsupport
