#pragma once
// Whether a screen speaks the interface language: each word the viewer reads on it is the text of
// its key in the chosen language, never the English one left behind.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QQuickItem;

namespace testsupport {

struct ShownWord {
    enum Read { Text, Placeholder, ToolTip };
    // Object names from the screen's root down to the item, "/" between them.
    const char *path;
    const char *key;
    // As an English viewer reads it (with %1 where `arg` goes).
    const char *english;
    Read read = Text;
    // Fills %1 of the text (a name, a number); not itself an interface word.
    QString arg = {};
};

// The text of `key` in the catalogue file of `language`, read from the build's data folder.
QString catalogueText(const QString &language, const QString &key);
// What the viewer reads on `item`: its shown text, its placeholder, or its tool tip.
QString shownWord(QQuickItem *item, ShownWord::Read read);
// Switches to English, Arabic and `other` in turn and checks every word under `root`; `refresh`
// runs after each switch, for words a screen puts together only when asked. Ends in English.
void expectShownWords(QQuickItem *root, const std::vector<ShownWord> &words, const QString &other = QStringLiteral("de"),
                      const std::function<void()> &refresh = {});

// The texts shown under `root` that an English viewer would read in the current language: an
// English interface text (with or without a closing colon) whose text in the current language
// differs, or a date with an English month name. Texts of the items named in `data` (names,
// titles: what the backend sent) are not looked at.
QStringList englishLeftShown(QQuickItem *root, const QStringList &data = {});

}  // namespace testsupport
